#include "platform/esperaventana.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <atomic>

namespace klov {

namespace {

bool esEntrada(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        return e->spontaneous();
    default:
        return false;
    }
}

class FiltroEspera : public QObject {
public:
    QSet<const QWidget *> ventanas; // windows open when the wait began
    QSet<const QWindow *> nativas;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!esEntrada(e))
            return false;
        if (o->isWidgetType())
            return ventanas.contains(static_cast<QWidget *>(o)->window());
        if (o->isWindowType())
            return nativas.contains(static_cast<QWindow *>(o));
        return false;
    }
};

std::atomic<int> g_profundidad{0}; // changed on the GUI thread only
FiltroEspera *g_filtro = nullptr;

bool enHiloDeVentanas()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

EsperaVentana::EsperaVentana()
{
    if (!enHiloDeVentanas())
        return;
    m_activa = true;
    if (g_profundidad.fetch_add(1) > 0)
        return;
    g_filtro = new FiltroEspera;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        g_filtro->ventanas.insert(w);
        if (QWindow *n = w->windowHandle())
            g_filtro->nativas.insert(n);
    }
    qApp->installEventFilter(g_filtro);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

EsperaVentana::~EsperaVentana()
{
    if (!m_activa || g_profundidad.fetch_sub(1) > 1)
        return;
    qApp->removeEventFilter(g_filtro);
    delete g_filtro;
    g_filtro = nullptr;
    QApplication::restoreOverrideCursor();
}

bool EsperaVentana::activa()
{
    return g_profundidad > 0;
}

} // namespace klov
