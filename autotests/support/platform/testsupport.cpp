#include "testsupport.h"

#include "platform/paths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>

namespace klov::testing {

CommandResult RecordingRunner::run(const Command &command)
{
    commands.append(command);
    if (answer)
        return answer(command);
    CommandResult r;
    r.started = true;
    r.exitCode = 0;
    return r;
}

QStringList RecordingRunner::lines() const
{
    QStringList out;
    for (const Command &c : commands)
        out << (QStringList{c.program} + c.arguments).join(QLatin1Char(' '));
    return out;
}

DialogRecorder::DialogRecorder()
{
    Dialogs::setHandler([this](const Dialogs::Request &r) {
        requests.append(r);
        if (onRequest)
            onRequest(r);
        if (answers.empty())
            return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    });
}

DialogRecorder::~DialogRecorder()
{
    Dialogs::setHandler(nullptr);
}

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const auto &r : requests)
        out << r.text;
    return out;
}

namespace {

// A test's program folder lives in memory where the machine has /dev/shm: the result store
// syncs its file to disk on every commit, and on a busy disk those syncs are most of a test's
// time. Elsewhere it is an ordinary temporary folder.
QString plantillaCarpetaPrograma()
{
    const QFileInfo memoria(QStringLiteral("/dev/shm"));
    const QString base = memoria.isDir() && memoria.isWritable() ? memoria.filePath() : QDir::tempPath();
    const QString programa = QCoreApplication::applicationName();
    return base + QStringLiteral("/klov-programa-") + (programa.isEmpty() ? QStringLiteral("prueba") : programa)
        + QStringLiteral("-XXXXXX");
}

} // namespace

TempProgramDir::TempProgramDir() : m_dir(plantillaCarpetaPrograma())
{
    setProgramDir(m_dir.path());
}

TempProgramDir::~TempProgramDir()
{
    setProgramDir(QString());
}

QString TempProgramDir::path() const
{
    return programDir();
}

void TempProgramDir::write(const QString &relative, const QByteArray &content) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray TempProgramDir::read(const QString &relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int FakeRandom::random(int n)
{
    if (!script.empty()) {
        const int v = script.front();
        script.pop_front();
        return n > 0 ? v % n : 0;
    }
    m_state = m_state * 1664525u + 1013904223u;
    return n > 0 ? int((quint64(m_state) * quint64(n)) >> 32) : 0;
}

double FakeRandom::randomReal()
{
    m_state = m_state * 1664525u + 1013904223u;
    return double(m_state) / 4294967296.0;
}

void iniciarPrograma(QProcess &proceso, const QString &programa, const QStringList &argumentos)
{
    const QStringList emulador = QProcess::splitCommand(qEnvironmentVariable("KLOV_EMULADOR"));
    if (emulador.isEmpty())
        proceso.start(programa, argumentos);
    else
        proceso.start(emulador.first(), emulador.mid(1) + QStringList{programa} + argumentos);
}

QByteArray leerRuta(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

bool escribirRuta(const QString &ruta, const QByteArray &contenido)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenido) == contenido.size();
}

int procesosCon(const QByteArray &marca)
{
    int n = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(marca))
            ++n;
    }
    return n;
}

bool cabeEnLista(const QComboBox *lista, const QString &texto)
{
    // The line edit keeps a margin of about two pixels on each side of its text.
    return lista->lineEdit() && QFontMetrics(lista->font()).horizontalAdvance(texto) + 4 <= lista->lineEdit()->width();
}

} // namespace klov::testing
