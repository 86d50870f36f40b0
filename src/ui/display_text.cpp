// Core texts shown as UTF-8 where valid, as Latin-1 otherwise.
#include "ui/display_text.h"

#include <QStringDecoder>

namespace tessaly {

QString ToDisplay(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError())
        return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromDisplay(const QString& text) {
    return text.toStdString();
}

} // namespace tessaly
