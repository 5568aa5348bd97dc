#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace klov::Dialogs {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("KLOV") : title;
}
} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

void message(const QString &text, QWidget *parent, const QString &title)
{
    if (handler()) {
        handler()({Kind::Message, title, text});
        return;
    }
    QMessageBox::information(parent, titleOr(title), text);
}

bool question(const QString &text, QWidget *parent, const QString &title)
{
    if (handler())
        return handler()({Kind::YesNo, title, text});
    return QMessageBox::question(parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool okCancel(const QString &text, QWidget *parent, const QString &title)
{
    if (handler())
        return handler()({Kind::OkCancel, title, text});
    return QMessageBox::question(parent, titleOr(title), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok)
        == QMessageBox::Ok;
}

} // namespace klov::Dialogs
