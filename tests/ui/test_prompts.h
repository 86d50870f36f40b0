/*
 * Scripts the answers to modal prompts for UI tests. A test fills the queues before it triggers a
 * window; each question is logged, then takes the front answer of its queue, and an empty queue
 * declines. Answers are therefore used up in the order the questions come, while the logs keep
 * growing until Clear.
 */
#pragma once

#include "ui/prompts.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace tessaly {

// Answers the program's modal questions from queues and records what was asked, so no window
// test ever waits for a person. Installed for its lifetime.
class TestPrompts : public Prompts {
public:
    TestPrompts() { SetPrompts(this); }
    // Passes null whichever instance is installed, so two instances should not overlap in
    // lifetime.
    ~TestPrompts() override { SetPrompts(nullptr); }
    // A copy's destructor would uninstall the prompts while the original was still in use.
    TestPrompts(const TestPrompts&) = delete;
    TestPrompts& operator=(const TestPrompts&) = delete;

    std::deque<bool> yesNo;                     // then No
    std::deque<std::optional<QString>> folders; // then cancel
    // Save and open choosers draw from this one queue: with "a" and "b" queued, a save followed by
    // an open gets "a", then "b".
    std::deque<std::optional<QString>> files;   // save and open names, then cancel
    std::deque<std::optional<QSize>> sizes;     // picture sizes, then cancel
    // Not used up by a question, so it answers every failure alike until changed.
    bool goOnAfterFailure = true;

    QStringList questions;
    QStringList folderTitles;
    QStringList fileTitles;
    QStringList saveSuggestions;  // the name offered, per save chooser
    QList<QSize> sizeSuggestions; // the size offered, per size question
    QStringList errors;
    QStringList warnings;
    QStringList failures;
    QStringList abouts; // title, then text, per About box

    // Drops unused answers too, so none leaks into a later step; the object stays installed.
    void Clear() {
        yesNo.clear();
        folders.clear();
        files.clear();
        fileTitles.clear();
        saveSuggestions.clear();
        sizes.clear();
        sizeSuggestions.clear();
        goOnAfterFailure = true;
        questions.clear();
        folderTitles.clear();
        errors.clear();
        warnings.clear();
        failures.clear();
        abouts.clear();
    }

    bool AskYesNo(QWidget*, const QString& text) override {
        questions << text;
        if (yesNo.empty())
            return false;
        // Copied before the pop, which destroys the element that front() refers to.
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title) override {
        folderTitles << title;
        return Next(folders);
    }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString& title, const QString& suggested,
                                          const QString&) override {
        fileTitles << title;
        saveSuggestions << suggested;
        return Next(files);
    }
    std::optional<QString> ChooseOpenFile(QWidget*, const QString& title, const QString&) override {
        fileTitles << title;
        return Next(files);
    }
    std::optional<QSize> AskPictureSize(QWidget*, const QString&, const QSize& suggested) override {
        sizeSuggestions << suggested;
        // The suggested size is only logged: with nothing queued the question is cancelled, not
        // accepted.
        if (sizes.empty())
            return std::nullopt;
        const std::optional<QSize> answer = sizes.front();
        sizes.pop_front();
        return answer;
    }
    void ShowError(QWidget*, const QString& text) override { errors << text; }
    void ShowWarning(QWidget*, const QString& text) override { warnings << text; }
    void ShowAbout(QWidget*, const QString& title, const QString& text) override {
        // Box n, counted from 0, is at 2n and 2n + 1.
        abouts << title << text;
    }
    bool AskGoOnAfterFailure(const QString& message) override {
        failures << message;
        return goOnAfterFailure;
    }

private:
    // A queued nullopt cancels one chooser and leaves later answers in place.
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace tessaly
