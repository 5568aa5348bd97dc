#include "exchange/listapacientes.h"

#include "exchange/carpetared/archivossolicitud.h"
#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "exchange/web/colaweb.h"
#include "exchange/web/jsonordenado.h"
#include "platform/clock.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/configuracion.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace klov {

namespace {

LectorColaWeb &lector()
{
    static LectorColaWeb l;
    return l;
}

struct ErrorLista : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct EntradaWeb {
    QString texto;
    QString clave;
};

// The psychomotor entries of the queue not held by a station, in queue order; the first item
// that cannot be read, by this list or by the intake that would take it, ends the reading.
QList<EntradaWeb> entradasCola(const QByteArray &respuesta)
{
    QList<JsonOrdenado> items;
    if (!web::leerCola(respuesta, items))
        throw ErrorLista("La respuesta de la cola de pacientes del servidor no es JSON válido.");
    QList<EntradaWeb> out;
    for (const JsonOrdenado &o : items) {
        if (!o.esObjeto())
            break;
        const JsonOrdenado *frm = o.miembro(QStringLiteral("frm"));
        QList<JsonOrdenado> formularios;
        if (frm && frm->esArreglo()) {
            formularios = frm->elementos;
        } else if (frm && frm->esObjeto()) {
            for (const auto &m : frm->miembros)
                formularios << m.second;
        } else {
            break;
        }
        bool legible = true;
        for (const JsonOrdenado &f : formularios)
            legible = legible && f.tipo == JsonOrdenado::Tipo::Texto;
        const JsonOrdenado *hld = o.miembro(QStringLiteral("hld"));
        if (hld && !hld->esNulo() && hld->tipo != JsonOrdenado::Tipo::Texto)
            legible = false;
        if (!legible)
            break;
        if (!web::esPsicomotriz(*frm) || !hld || hld->tipo != JsonOrdenado::Tipo::Texto || !hld->texto.isEmpty())
            continue;
        const JsonOrdenado *nam = o.miembro(QStringLiteral("nam")), *lst = o.miembro(QStringLiteral("lst")),
                           *doc = o.miembro(QStringLiteral("doc_iden"));
        auto esTexto = [](const JsonOrdenado *v) { return v && v->tipo == JsonOrdenado::Tipo::Texto; };
        if (!esTexto(nam) || !esTexto(lst) || !esTexto(doc))
            break;
        try {
            (void)web::leerEntradaCola(o);
        } catch (const std::exception &) {
            break;
        }
        out << EntradaWeb{QStringLiteral("[W] ") + nam->texto + QLatin1Char(' ') + lst->texto + QStringLiteral(" (")
                              + doc->texto + QLatin1Char(')'),
                          QStringLiteral("W") + doc->texto};
    }
    return out;
}

void agregar(QListWidget *lista, const QString &texto, const QString &clave)
{
    auto *item = new QListWidgetItem(texto);
    item->setData(Qt::UserRole, claveJson(clave));
    lista->addItem(item);
}

bool carpetaExiste(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// Lines 2, 3, 6 and 7 of "klov.klv", trimmed; a line beyond the end is empty.
void entradaKlov(QListWidget *lista, const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    auto linea = [&](int i) { return lineas.value(i).trimmed(); };
    agregar(lista,
            QStringLiteral("[S] ") + linea(6) + QLatin1Char(' ') + linea(7) + QStringLiteral(" (") + linea(2) + linea(3)
                + QLatin1Char(')'),
            QStringLiteral("S") + linea(2) + linea(3));
}

void entradasSolicitudes(QListWidget *lista, const QString &local, bool verAnteriores)
{
    auto &x = INTERCAMBIO;
    const QString entrada = local + QStringLiteral("Input/");
    if (!local.isEmpty() && !QFileInfo::exists(local + QStringLiteral("Input")))
        QDir().mkpath(local + QStringLiteral("Input"));
    if (!carpetaExiste(local) || !(x.CARPETAREDCONECTADA || x.FTPCONEXIONOK) || !carpetaExiste(entrada))
        return;
    const QStringList LISTAARCHIVOSINI =
        QDir(entrada).entryList({QStringLiteral("*.zuq")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive,
                                QDir::Unsorted);

    // (time, listing position) of every request whose name can be read; the others are reported
    // and passed over.
    struct Par {
        qint32 tiempo;
        int posicion;
    };
    QList<Par> ARRAY_1NUM;
    QStringList malos;
    for (int i = 0; i < LISTAARCHIVOSINI.size(); ++i) {
        NombreSolicitud n;
        if (!PARTIRNOMBRESOLICITUD(LISTAARCHIVOSINI.at(i), &n) || n.segundos > std::numeric_limits<qint32>::max()) {
            malos << LISTAARCHIVOSINI.at(i);
            continue;
        }
        ARRAY_1NUM << Par{static_cast<qint32>(n.segundos), i};
    }
    // Newest first, equal times kept in listing order; walked from the oldest.
    std::stable_sort(ARRAY_1NUM.begin(), ARRAY_1NUM.end(), [](const Par &a, const Par &b) { return a.tiempo > b.tiempo; });
    const qint64 medianoche = MEDIANOCHEHOYUNIX();
    QStringList LISTAARCHIVOS;
    for (auto it = ARRAY_1NUM.crbegin(); it != ARRAY_1NUM.crend(); ++it)
        if (it->tiempo > medianoche || verAnteriores)
            LISTAARCHIVOS << LISTAARCHIVOSINI.at(it->posicion);

    for (const QString &archivo : malos)
        Dialogs::message(MENSAJESOLICITUDINVALIDA(archivo, MOTIVONOMBRESOLICITUD()));

    int sinLugar = 0;
    for (const QString &archivo : LISTAARCHIVOS) {
        const Solicitud s = LEERSOLICITUD(entrada, archivo);
        if (s.estado == Solicitud::NoExiste || s.estado == Solicitud::VersionAntigua)
            continue;
        if (s.estado != Solicitud::Aceptada) {
            Dialogs::message(s.mensaje);
            continue;
        }
        // An entry the intake would refuse could never be examined: it is not listed, and the
        // operator sees why.
        const QString rechazo = MOTIVORECHAZOINGRESO(s);
        if (!rechazo.isEmpty()) {
            Dialogs::message(MENSAJESOLICITUDINVALIDA(archivo, rechazo));
            continue;
        }
        const int posicion = lista->count();
        if (posicion >= int(x.ARRAYFECHAHORAUNIXLISTA.size())) {
            ++sinLugar;
            continue;
        }
        agregar(lista,
                QStringLiteral("[O] ") + s.NOMBRE() + QLatin1Char(' ') + s.APELLIDO() + QStringLiteral(" (")
                    + s.IDENTIFICACION() + QLatin1Char(')'),
                QStringLiteral("O") + s.IDENTIFICACION());
        x.ARRAYFECHAHORAUNIXLISTA[posicion] = s.nombre.tiempo;
    }
    if (sinLugar > 0)
        DayLog::append(QStringLiteral("Lista de pacientes: ") + QString::number(sinLugar)
                       + QStringLiteral(" solicitudes no caben en la lista (20 entradas como máximo)."));
}

} // namespace

void setLectorColaWeb(LectorColaWeb l)
{
    lector() = std::move(l);
}

QString claveJson(const QString &clave)
{
    const QByteArray j = QJsonDocument(QJsonArray{clave}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(j.mid(1, j.size() - 2));
}

void VERLISTADOPACIENTES()
{
    // A refresh asked for while one waits on the SFTP server (timers run meanwhile) is left out.
    static bool enCurso = false;
    if (enCurso)
        return;
    enCurso = true;
    const auto fin = qScopeGuard([] { enCurso = false; });
    auto &x = INTERCAMBIO;
    const auto &c = CONFIGURACION;
    const VistaPrincipal v = vistaPrincipal();
    QListWidget *lista = v.ListBox_listapacientes;

    // 1.
    for (QString &t : x.ARRAYFECHAHORAUNIXLISTA)
        t.clear();
    if (x.FTPCONEXIONOK)
        x.CARPETACOMPARTIDA_LOCAL = programDir();
    if (!lista)
        return;
    // 2.
    if (!c.USONOFUERADELINEA) {
        lista->clear();
        return;
    }
    // 3.
    const int seleccion = lista->currentItem() && lista->currentItem()->isSelected() ? lista->currentRow() : -1;
    lista->clear();
    const bool verAnteriores = v.CheckBox_VerPacieAnteriores && v.CheckBox_VerPacieAnteriores->isChecked();

    try {
        // 4. Web queue.
        if (x.CONEXIONSERVIDORWEB && lector()
            && servicioWeb().VERIFICARUSUARIOQUVOWEB(c.USUARIO_QUVOWEB, c.PASSWORD_QUVOWEB)) {
            const RespuestaColaWeb r = lector()();
            if (!r.ok) {
                Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login (1)."));
                return;
            }
            for (const EntradaWeb &e : entradasCola(r.cuerpo))
                agregar(lista, e.texto, e.clave);
        }

        // 5. Share mounted again; in SFTP mode nothing is mounted, the server is checked again
        // after a failed check (unless a check is running).
        if (c.FTPCONEXION) {
            if (!x.FTPCONEXIONOK && !VERIFICACIONSFTPENCURSO())
                VERIFICARCONEXIONSFTP(AjustesHiloRed::configurados(), MOSTRARESTADORED);
        } else if (!x.CARPETAREDCONECTADA && !x.FTPCONEXIONOK) {
            CONEXIONCARPETAREDSINHILO();
            if (!c.CARPETACOMPARTIDA.trimmed().isEmpty()) {
                const QString montaje = OBTENERRUTACOMPARTIDA(c.CARPETACOMPARTIDA);
                if (carpetaExiste(montaje)) {
                    x.CARPETACOMPARTIDA_LOCAL = montaje;
                    x.CARPETAREDCONECTADA = true;
                    x.CARPETAREDCONECTADAINICIALMENTE = true;
                    MOSTRARESTADORED(QStringLiteral("Carpeta de Red Conectada."));
                } else {
                    x.CARPETACOMPARTIDA_LOCAL = programDir();
                    x.CARPETAREDCONECTADA = false;
                    MOSTRARESTADORED(QStringLiteral("La Carpeta de Red Esta Desconectada."));
                }
            }
        }

        // 6.
        if (x.CARPETAREDCONECTADA || x.FTPCONEXIONOK) {
            if (x.FTPCONEXIONOK) {
                x.CARPETACOMPARTIDA_LOCAL = programDir();
                // 7. The server's requests copied into the program folder's "Input/".
                const ParametrosSftp p = parametrosSftpConfigurados();
                QDir().mkpath(programPath(QStringLiteral("Input")));
                EJECUTARSFTP(p, QStringLiteral("copytolocal"),
                             {p.carpeta + QStringLiteral("Input/*.zuq"), programPath(QStringLiteral("Input/"))});
            }
            // 8.
            const QString local = x.CARPETACOMPARTIDA_LOCAL;
            if (!local.isEmpty() && QFileInfo(local + QStringLiteral("klov.klv")).isFile())
                entradaKlov(lista, local + QStringLiteral("klov.klv"));
            // 9.
            entradasSolicitudes(lista, local, verAnteriores);
        }
    } catch (const std::exception &e) {
        Dialogs::message(QString::fromUtf8(e.what()));
        return;
    }

    // 10.
    if (seleccion >= 0 && seleccion < lista->count())
        lista->setCurrentRow(seleccion);
    else
        lista->setCurrentRow(-1);
    // 11.
    if (v.Label_horaActualizacion)
        v.Label_horaActualizacion->setText(relojIntercambio().now().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace klov
