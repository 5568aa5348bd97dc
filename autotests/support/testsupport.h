#pragma once
// Fakes shared by the test cases: a recording command runner, scripted message boxes,
// a temporary program folder and a fixed random sequence.
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/sinks.h"

#include <QList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

class QComboBox;

namespace klov::testing {

// True when the text is drawn whole in the list's text field at the list's font.
bool cabeEnLista(const QComboBox *lista, const QString &texto);

// Records every command instead of running it; answers come from a handler (default: success, no output).
class RecordingRunner : public CommandRunner {
public:
    RecordingRunner() { CommandRunner::setInstance(this); }
    ~RecordingRunner() override { CommandRunner::setInstance(nullptr); }
    CommandResult run(const Command &command) override;

    QList<Command> commands;
    std::function<CommandResult(const Command &)> answer;
    // "program arg1 arg2 ..." of every recorded command, in order.
    QStringList lines() const;
};

// Answers every box: records it and returns the next scripted answer (default true = Yes / OK).
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    QList<Dialogs::Request> requests;
    std::deque<bool> answers;
    bool defaultAnswer = true;
    // Called for each box before it is answered (e.g. to check state while it is open).
    std::function<void(const Dialogs::Request &)> onRequest;
    QStringList texts() const;
};

// A fresh program folder for one test; restores the default on destruction.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    QString path() const; // with final "/"
    QString file(const QString &relative) const { return path() + relative; }
    void write(const QString &relative, const QByteArray &content) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// Returns scripted values, then a fixed-seed sequence.
class FakeRandom : public RandomSource {
public:
    explicit FakeRandom(quint32 seed = 1) : m_state(seed) {}
    int random(int n) override;
    double randomReal() override;
    std::deque<int> script;

private:
    quint32 m_state;
};

} // namespace klov::testing
