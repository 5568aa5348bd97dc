#pragma once
#include <functional>
#include <QString>

class QWidget;

namespace klov {

// Every message and confirmation box of the station goes through here, so tests can answer them.
namespace Dialogs {

enum class Kind { Message, YesNo, OkCancel };

struct Request {
    Kind kind;
    QString title;
    QString text;
};

// A handler returns true for Yes / OK (ignored for plain messages).
using Handler = std::function<bool(const Request &)>;

// nullptr (empty function) restores the real boxes.
void setHandler(Handler handler);

void message(const QString &text, QWidget *parent = nullptr, const QString &title = QString());
bool question(const QString &text, QWidget *parent = nullptr, const QString &title = QString()); // Yes / No
bool okCancel(const QString &text, QWidget *parent = nullptr, const QString &title = QString()); // OK is the default

} // namespace Dialogs
} // namespace klov
