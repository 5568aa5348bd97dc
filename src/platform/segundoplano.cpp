#include "platform/segundoplano.h"

#include "platform/esperaventana.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMutex>
#include <QScreen>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace klov {

namespace {

QStringList &avisos()
{
    static QStringList a;
    return a;
}

// The notice window: a small framed text over the other windows, centred on the screen.
std::unique_ptr<QLabel> mostrarAviso(const QString &texto)
{
    auto aviso = std::make_unique<QLabel>(texto);
    aviso->setObjectName(QStringLiteral("AvisoTrabajando"));
    aviso->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    aviso->setAttribute(Qt::WA_ShowWithoutActivating);
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setMargin(16);
    aviso->setFrameStyle(QFrame::Box);
    aviso->setStyleSheet(QStringLiteral("QLabel { background: white; font-size: 16px; }"));
    aviso->adjustSize();
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        aviso->move(pantalla->geometry().center() - aviso->rect().center());
    aviso->show();
    return aviso;
}

} // namespace

void ENSEGUNDOPLANO(const std::function<void()> &trabajo, const QString &texto)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        trabajo();
        return;
    }
    std::exception_ptr error;
    std::unique_ptr<QThread> hilo(QThread::create([&trabajo, &error] {
        try {
            trabajo();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop espera;
    // Queued to this thread: the loop below is already running when the signal arrives.
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    avisos().append(texto);
    // The windows wait as for a web request: a click or key meant for them is dropped (it would
    // otherwise run a second action once this one ends, on windows this one may have changed),
    // while a window opened meanwhile (a box a worker hands over) takes its input.
    const EsperaVentana ventanas;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const std::unique_ptr<QLabel> aviso = mostrarAviso(texto);
    hilo->start();
    espera.exec();
    hilo->wait();
    QApplication::restoreOverrideCursor();
    avisos().removeLast();
    if (error)
        std::rethrow_exception(error);
}

QString TRABAJOENCURSO()
{
    return avisos().isEmpty() ? QString() : avisos().constLast();
}

// ---- Worker threads ----------------------------------------------------------------------------

namespace {

// The workers that have not ended, and the hand-overs waiting for the GUI thread: one lock and
// one condition for both, so that a stop wakes every waiting hand-over. Never destroyed: a
// program that ends without quitting its event loop may leave a worker waiting on them.
struct Trabajadores {
    QMutex mutex;
    QWaitCondition cambio;
    std::vector<QThread *> hilos;
    std::atomic<bool> deteniendo{false};
};
Trabajadores &estado()
{
    static Trabajadores *t = new Trabajadores;
    return *t;
}

bool enHiloGui()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// One hand-over: not begun, running on the GUI thread, done, or dropped.
struct Traspaso {
    bool empezado = false;
    bool hecho = false;
    bool descartado = false;
};

} // namespace

void REGISTRARTRABAJADOR(QThread *hilo)
{
    static const bool alSalir = [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { DETENERTRABAJADORES(); });
        return true;
    }();
    Q_UNUSED(alSalir);
    {
        QMutexLocker lock(&estado().mutex);
        estado().hilos.push_back(hilo);
    }
    // Out of the list when its body has ended (on the worker itself), before it frees itself.
    QObject::connect(
        hilo, &QThread::finished, hilo,
        [hilo] {
            QMutexLocker lock(&estado().mutex);
            std::erase(estado().hilos, hilo);
            estado().cambio.wakeAll();
        },
        Qt::DirectConnection);
}

QThread *INICIARTRABAJADOR(std::function<void()> trabajo)
{
    QThread *hilo = QThread::create(std::move(trabajo));
    hilo->setStackSize(4 * 1024 * 1024);
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    REGISTRARTRABAJADOR(hilo);
    hilo->start();
    return hilo;
}

bool DETENCIONSOLICITADA()
{
    if (enHiloGui())
        return false;
    return estado().deteniendo.load() || QThread::currentThread()->isInterruptionRequested();
}

int TRABAJADORESACTIVOS()
{
    QMutexLocker lock(&estado().mutex);
    return int(estado().hilos.size());
}

bool DETENERTRABAJADORES(int limiteMs)
{
    QMutexLocker lock(&estado().mutex);
    estado().deteniendo = true;
    // One never started has nothing to end.
    std::erase_if(estado().hilos, [](QThread *hilo) { return !hilo->isRunning() && !hilo->isFinished(); });
    for (QThread *hilo : estado().hilos)
        hilo->requestInterruption();
    estado().cambio.wakeAll();
    // A thread frees itself only through the GUI thread's event loop, which does not run here:
    // every thread of the list stays valid while this waits.
    QDeadlineTimer limite(limiteMs);
    while (!estado().hilos.empty()) {
        if (!estado().cambio.wait(&estado().mutex, limite))
            break;
    }
    const bool todos = estado().hilos.empty();
    estado().deteniendo = false;
    return todos;
}

void ENHILOPRINCIPAL(const std::function<void()> &f)
{
    if (enHiloGui()) {
        f();
        return;
    }
    auto traspaso = std::make_shared<Traspaso>();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [traspaso, f] {
            {
                QMutexLocker lock(&estado().mutex);
                if (traspaso->descartado)
                    return;
                traspaso->empezado = true;
            }
            f();
            QMutexLocker lock(&estado().mutex);
            traspaso->hecho = true;
            estado().cambio.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&estado().mutex);
    while (!traspaso->hecho) {
        if (!traspaso->empezado && DETENCIONSOLICITADA()) {
            traspaso->descartado = true;
            return;
        }
        estado().cambio.wait(&estado().mutex);
    }
}

} // namespace klov
