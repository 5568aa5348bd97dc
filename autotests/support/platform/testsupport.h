#pragma once
// Fakes shared by the test cases: a recording command runner, scripted message boxes,
// a temporary program folder and a fixed random sequence.
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/sinks.h"

#include <QList>
#include <QLocale>
#include <QProcess>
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

// The station's locale set to another one while it lives ("es_CO", "C"): the number texts follow
// QLocale's default; the one before is put back on destruction.
class LocaleEstacion {
public:
    explicit LocaleEstacion(const QString &nombre) { QLocale::setDefault(QLocale(nombre)); }
    ~LocaleEstacion() { QLocale::setDefault(m_antes); }
    LocaleEstacion(const LocaleEstacion &) = delete;
    LocaleEstacion &operator=(const LocaleEstacion &) = delete;

private:
    QLocale m_antes;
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

// Starts a program of this build. Under emulation (an armhf build's suite run by qemu-user, which
// cannot start a foreign program of its own accord) the emulator command in KLOV_EMULADOR goes
// in front of it.
void iniciarPrograma(QProcess &proceso, const QString &programa, const QStringList &argumentos);

// The whole file at an absolute path, or "<no existe>" when it cannot be read.
QByteArray leerRuta(const QString &ruta);
// Writes the file whole, its folder made first; false when it cannot.
bool escribirRuta(const QString &ruta, const QByteArray &contenido);

// The running processes whose command line (its arguments joined by NUL bytes) holds the bytes;
// an ended process not yet reaped has none.
int procesosCon(const QByteArray &marca);

} // namespace klov::testing
