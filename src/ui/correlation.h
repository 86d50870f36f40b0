#pragma once

#include <QWidget>

#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TResultList;
class TSearchComboBox;

// The correlation window: the descriptor and threshold selectors and the three result lists.
// Every showing starts again from the first descriptor and the default thresholds.
class TfrmCorrelation : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCorrelation(QWidget* parent = nullptr);

    QPushButton* Butt_Back;
    QComboBox* Combo_Entropy;
    QComboBox* Combo_CorrNeg;
    QComboBox* Combo_NoCorr;
    QComboBox* Combo_CorrPos;
    TSearchComboBox* Combo_Desc;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6; // full name of the chosen descriptor
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9; // entropy caption of the chosen descriptor
    TResultList* List_CorrPos;
    TResultList* List_NoCorr;
    TResultList* List_CorrNeg;
    QFrame* Panel1;

    // Event handlers; the change handlers run only for a choice made by the user.
    void Butt_BackClick();
    void Combo_CorrNegChange();
    void Combo_CorrPosChange();
    void Combo_DescChange();
    void Combo_EntropyChange();
    void Combo_NoCorrChange();
    void FormClose();
    void FormCreate();
    void FormShow();
    void List_CorrNegDblClick();
    void List_CorrPosDblClick();
    void List_NoCorrDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void StoreInputs();
    void ShowDescriptorLabels();
    void Recompute(std::int32_t kind);
    void ShowDetail(std::int32_t kind);
    QComboBox* ThresholdBox(std::int32_t kind) const;
    TResultList* ResultBox(std::int32_t kind) const;
};
