#pragma once
// What the examinee sees, screen by screen, during a scripted test run (offscreen):
//
//   * at every look (the first few times a screen key comes up), once the repaints asked for are
//     done, the window as it stands on the screen (the offscreen platform's window contents, which hold only what the repaints put
//     there) must equal, pixel for pixel, a fresh full render of the window (QWidget::grab()):
//     a repaint that leaves part of the screen stale, or paints what the widgets do not hold,
//     shows up here on any machine;
//   * the first time a key comes up, the screen's pixels are fingerprinted (SHA-1 of the 32-bit
//     pixels) and compared with the reference table autotests/battery/pantallas/<test>.txt, made
//     from the station's own rendering on the development machine. The table starts with the
//     fingerprint of a text probe in the station's fonts: on a machine whose fonts render
//     otherwise the table cannot hold, and only the first check runs (said in the test's output).
//
// KLOV_PANTALLAS_ESCRIBIR=1 rewrites the tables in the source tree from the run (after a change
// that is meant to change what the examinee sees). On a difference the two images are saved as
// PNG into KLOV_CAPTURAS (or the temporary folder) and the message says where.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace klov::testing {

struct Pantallas {
    QString prueba;             // name of the reference table; empty: nothing is checked
    QStringList sinReferencia;  // keys whose picture depends on real time (no fingerprint)
    int miradasPorClave = 3;    // screen-against-render looks per key
    // Keys whose first look comes before the screen has caught up with its widgets (known lag,
    // not yet mended): that look is left out, the next ones are checked.
    QStringList rezagadas;
    QSet<QString> saltadas;
    QHash<QString, int> miradas;
    QMap<QString, QByteArray> huellas; // key -> fingerprint of its first look
    QHash<QString, QImage> primeras;   // key -> its first look (saved when it differs)
    QStringList fallos;

    static QImage enPantalla(QWidget *w)
    {
        return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QByteArray huella(const QImage &img)
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        const QImage i = img.convertToFormat(QImage::Format_RGB32);
        h.addData(QByteArray::number(i.width()) + 'x' + QByteArray::number(i.height()));
        for (int y = 0; y < i.height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char *>(i.constScanLine(y)), i.width() * 4));
        return h.result().toHex();
    }
    // The station's fonts as the screens use them (labels, stimulus-panel messages).
    static QByteArray huellaFuentes()
    {
        QImage img(700, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont a(QStringLiteral("Arial"));
        a.setBold(true);
        a.setPixelSize(49);
        p.setFont(a);
        p.drawText(4, 60, QStringLiteral("Atención Concentrada"));
        QFont t(QStringLiteral("Tahoma"));
        t.setBold(true);
        t.setPixelSize(37);
        p.setFont(t);
        p.drawText(4, 110, QStringLiteral("Fase de Ensayo"));
        QFont m(QStringLiteral("Arial"));
        m.setPointSize(22);
        p.setFont(m);
        p.drawText(4, 170, QStringLiteral("Debe Responder con la mano izquierda"));
        p.end();
        return huella(img);
    }
    QString archivo() const
    {
#ifdef KLOV_SOURCE_DIR
        return QStringLiteral(KLOV_SOURCE_DIR "/autotests/battery/pantallas/") + prueba + QStringLiteral(".txt");
#else
        return QString();
#endif
    }
    void guardarDiferencia(const QString &clave, const QImage &a, const char *na, const QImage &b, const char *nb)
    {
        QString carpeta = qEnvironmentVariable("KLOV_CAPTURAS");
        if (carpeta.isEmpty())
            carpeta = QDir::temp().filePath(QStringLiteral("klov_pantallas"));
        QDir().mkpath(carpeta);
        const QString base = QDir(carpeta).filePath(prueba + u'_' + clave);
        a.save(base + u'_' + QLatin1String(na) + QStringLiteral(".png"));
        if (!b.isNull())
            b.save(base + u'_' + QLatin1String(nb) + QStringLiteral(".png"));
        fallos << clave + QStringLiteral(": saved as ") + base + QStringLiteral("_*.png");
    }

    // Looks at the window showing the screen `clave`.
    void mirar(QWidget *w, const QString &clave)
    {
        if (prueba.isEmpty() || clave.isEmpty() || !w->isVisible())
            return;
        if (rezagadas.contains(clave) && !saltadas.contains(clave)) {
            saltadas.insert(clave);
            return;
        }
        int &n = miradas[clave];
        if (n >= miradasPorClave)
            return;
        ++n;
        // Repaints already asked for (a changed label) are done first: the screen is looked at
        // as it stands once the station has painted what it holds.
        QEvent pintar(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w->window(), &pintar);
        const QImage pantalla = enPantalla(w);
        const QImage render = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (pantalla != render)
            guardarDiferencia(clave + QStringLiteral("_mirada%1").arg(n), pantalla, "pantalla", render, "render");
        if (n == 1 && !sinReferencia.contains(clave)) {
            huellas.insert(clave, huella(pantalla));
            primeras.insert(clave, pantalla);
        }
    }

    // Every look held, and the fingerprints match the reference table (when this machine's fonts
    // are those of the table). Empty when all is well, else what differs.
    QString resultado()
    {
        QStringList problemas = fallos;
        if (qEnvironmentVariableIsSet("KLOV_PANTALLAS_ESCRIBIR")) {
            QFile f(archivo());
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write("fuentes " + huellaFuentes() + '\n');
                for (auto it = huellas.cbegin(); it != huellas.cend(); ++it)
                    f.write(it.key().toUtf8() + ' ' + it.value() + '\n');
            }
            return problemas.join(QLatin1Char('\n'));
        }
        QFile f(archivo());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("no reference table ") + archivo();
        QMap<QString, QByteArray> referencia;
        QByteArray fuentes;
        for (const QByteArray &linea : f.readAll().split('\n')) {
            const QList<QByteArray> partes = linea.trimmed().split(' ');
            if (partes.size() != 2)
                continue;
            if (partes[0] == "fuentes")
                fuentes = partes[1];
            else
                referencia.insert(QString::fromUtf8(partes[0]), partes[1]);
        }
        if (fuentes != huellaFuentes()) {
            qInfo("%s: this machine renders the fonts otherwise than the reference table's; screens checked "
                  "against a full render only",
                  qPrintable(prueba));
        } else {
            if (referencia.keys() != huellas.keys())
                problemas << QStringLiteral("screens seen: %1; in the table: %2")
                                 .arg(QStringList(huellas.keys()).join(QLatin1Char(' ')),
                                      QStringList(referencia.keys()).join(QLatin1Char(' ')));
            for (auto it = huellas.cbegin(); it != huellas.cend(); ++it) {
                if (referencia.value(it.key()) != it.value()) {
                    guardarDiferencia(it.key(), primeras.value(it.key()), "pantalla", QImage(), "");
                    problemas << it.key() + QStringLiteral(": the screen differs from the reference");
                }
            }
        }
        return problemas.join(QLatin1Char('\n'));
    }
};

} // namespace klov::testing
