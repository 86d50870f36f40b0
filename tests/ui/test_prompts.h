#pragma once

#include "ui/prompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

// Answers the program's modal questions from queues and records what was asked, so no window
// test ever waits for a person. Installed for its lifetime.
class TestPrompts : public Prompts {
public:
    TestPrompts() { SetPrompts(this); }
    ~TestPrompts() override { SetPrompts(nullptr); }
    TestPrompts(const TestPrompts&) = delete;
    TestPrompts& operator=(const TestPrompts&) = delete;

    std::deque<bool> yesNo;                     // then No
    std::deque<std::optional<QString>> folders; // then cancel
    bool goOnAfterFailure = true;

    QStringList questions;
    QStringList folderTitles;
    QStringList errors;
    QStringList warnings;
    QStringList failures;
    QStringList abouts; // title, then text, per About box

    void Clear() {
        yesNo.clear();
        folders.clear();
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
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title) override {
        folderTitles << title;
        if (folders.empty() || !folders.front()) {
            if (!folders.empty())
                folders.pop_front();
            return std::nullopt;
        }
        const QString folder = *folders.front();
        folders.pop_front();
        return folder;
    }
    void ShowError(QWidget*, const QString& text) override { errors << text; }
    void ShowWarning(QWidget*, const QString& text) override { warnings << text; }
    void ShowAbout(QWidget*, const QString& title, const QString& text) override {
        abouts << title << text;
    }
    bool AskGoOnAfterFailure(const QString& message) override {
        failures << message;
        return goOnAfterFailure;
    }
};
