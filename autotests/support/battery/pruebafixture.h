#pragma once
// Fakes for driving a test's logic without a window: a recording panel, a recording tone sink, and
// a bench that creates a test logic on a FakeClock with a fresh program folder holding the
// pictures of "recursos/". Header-only: the tests' KLOV_BINARY_DIR locates the drawn pictures.
// The session state (core/mdiprincipal.h) comes with it: the tests set and read the windows'
// running-test globals there.
#include "core/mdiprincipal.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sinks.h"
#include "battery/prueba.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace klov::testing {

class RecordingPanel : public PanelSink {
public:
    void sendPanel(const QByteArray &command) override { sent << command; }
    QList<QByteArray> sent;
    QByteArray all() const
    {
        QByteArray a;
        for (const QByteArray &c : sent)
            a += c;
        return a;
    }
};

class RecordingTones : public ToneSink {
public:
    void toneOn(int tone) override { log << QStringLiteral("on%1").arg(tone); on[tone & 3] = true; }
    void toneOff(int tone) override { log << QStringLiteral("off%1").arg(tone); on[tone & 3] = false; }
    QStringList log;
    bool on[4] = {false, false, false, false};
};

// Copies the drawn pictures into <programDir>/recursos/.
inline bool instalarRecursosPrueba(const QString &programFolder)
{
#ifdef KLOV_BINARY_DIR
    const QString from = QStringLiteral(KLOV_BINARY_DIR "/resources/recursos");
#else
    // Programs beside the station program (benchmarks): the pictures drawn at build time.
    const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/resources/recursos");
#endif
    QDir src(from);
    if (from.isEmpty() || !src.exists() || src.entryList(QDir::Files).isEmpty())
        return false;
    QDir().mkpath(programFolder + QStringLiteral("recursos"));
    for (const QString &f : src.entryList(QDir::Files))
        QFile::copy(src.filePath(f), programFolder + QStringLiteral("recursos/") + f);
    return true;
}

// A program folder (with the drawn pictures unless told otherwise), a fake clock and a recording
// panel, for a test window or logic made outside the bench.
struct EntornoVentana {
    TempProgramDir dir;
    FakeClock clock;
    RecordingPanel panel;
    explicit EntornoVentana(bool conImagenes = true)
    {
        if (conImagenes)
            instalarRecursosPrueba(dir.path());
    }
    PruebaEntorno entorno()
    {
        PruebaEntorno e;
        e.clock = &clock;
        e.panel = &panel;
        return e;
    }
};

// A test logic on a fake clock with direct panel events. The inputs follow the panel link's order:
// the logic is called first, POINTBOTONPUSH changes after the call.
template <typename Logica>
struct BancoPrueba {
    TempProgramDir dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};
    RecordingPanel panel;
    RecordingTones tonos;
    FakeRandom random;
    qint32 boton = 0;
    bool push = false;
    bool recursos = false;
    std::unique_ptr<Logica> l;

    explicit BancoPrueba(bool guardarLog = false, bool modoVelocidad = false)
    {
        recursos = instalarRecursosPrueba(dir.path());
        l = std::make_unique<Logica>(entorno(guardarLog, modoVelocidad));
        l->FormCreate();
    }
    PruebaEntorno entorno(bool guardarLog, bool modoVelocidad)
    {
        PruebaEntorno e;
        e.clock = &clock;
        e.panel = &panel;
        e.tonos = &tonos;
        e.random = &random;
        e.pointBoton = [this] { return boton; };
        e.pointBotonPush = [this] { return push; };
        e.guardarLogEvent = guardarLog;
        e.modoTestVelRespuesta = modoVelocidad;
        return e;
    }
    void press(qint32 mask, quint32 panelMs)
    {
        boton = mask;
        l->ONPRESIONAR(panelMs);
        push = true;
    }
    void release()
    {
        boton = 0;
        l->ONSOLTAR();
        push = false;
    }
    void tap(qint32 mask, quint32 panelMs)
    {
        press(mask, panelMs);
        release();
    }
    void sync() { l->WAITSYNC(); }
    void advance(qint64 ms) { clock.advance(ms); }
    // Advances 1 ms at a time until pred holds; false when it still does not after maxMs.
    template <typename Pred>
    bool hasta(Pred pred, int maxMs = 20000)
    {
        for (int i = 0; i < maxMs; ++i) {
            if (pred())
                return true;
            advance(1);
        }
        return pred();
    }
    // From the title screen to the first pause of the trial phase.
    void iniciarEnsayo()
    {
        release(); // title -> trial instructions
        release(); // instructions -> trial running
    }
    QByteArray ultimoEnvio() const { return panel.sent.isEmpty() ? QByteArray() : panel.sent.last(); }
};

// The event log's texts without their time ("yyyy-mm-dd hh:nn:ss" at the end of every line).
inline QStringList textosRegistro(const QStringList &registro)
{
    static const QRegularExpression hora(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    QStringList t;
    for (const QString &l : registro)
        t << (hora.match(l).hasMatch() ? l.left(l.size() - 19) : QStringLiteral("(no time) ") + l);
    return t;
}

} // namespace klov::testing
