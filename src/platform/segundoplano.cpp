#include "platform/segundoplano.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <exception>
#include <memory>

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
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const std::unique_ptr<QLabel> aviso = mostrarAviso(texto);
    hilo->start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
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

} // namespace klov
