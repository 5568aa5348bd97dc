#include "shell/configuracion/frconfiguso.h"

#include "core/servicios.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "shell/arranque/provision.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace klov {

QString HOSTCARPETA(const QString &carpeta)
{
    if (!carpeta.startsWith(QLatin1String("//")))
        return QString();
    const QString resto = carpeta.mid(2);
    const qsizetype barra = resto.indexOf(QLatin1Char('/'));
    return barra < 0 ? resto : resto.left(barra);
}

} // namespace klov

using namespace klov;

namespace {
// The share password as its field shows it: a stored blank (a fresh station's " ") is no password
// and shows no mask character; saving an untouched empty field keeps the stored blank.
QString claveMostrada(const QString &guardada)
{
    return guardada.trimmed().isEmpty() ? QString() : guardada;
}


const QString MODOLOCAL = QStringLiteral("Modo Local");
const QString MODOWEB = QStringLiteral("Gestión Quvo Web");

QLineEdit *edicion(QWidget *parent, const char *nombre, int x, int y, int w, bool clave = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setGeometry(x, y, w, 24);
    if (clave)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QCheckBox *caja(QWidget *parent, const char *nombre, const QString &texto, int x, int y)
{
    auto *c = new QCheckBox(texto, parent);
    c->setObjectName(QString::fromLatin1(nombre));
    c->move(x, y);
    c->adjustSize();
    return c;
}

} // namespace

TFrConfigUso::TFrConfigUso(QWidget *owner) : QDialog(owner)
{
    prepararVentana(this, "FrConfigUso", 617, 470);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    tituloVentana(this, QStringLiteral("CONFIGURACIÓN DE USO"), 16);

    etiquetaEn(this, "Label_ModoUso", QStringLiteral("Modo de Uso:"), 60, 61);
    ComboBox_SelecModeUso = new QComboBox(this);
    ComboBox_SelecModeUso->setObjectName(QStringLiteral("ComboBox_SelecModeUso"));
    ComboBox_SelecModeUso->setGeometry(169, 58, 367, 28);

    GroupBox_CarpetaCompartidaRed = new QGroupBox(QStringLiteral("Parametros de conexión a Carpeta Compartida de Red"), this);
    GroupBox_CarpetaCompartidaRed->setObjectName(QStringLiteral("GroupBox_CarpetaCompartidaRed"));
    GroupBox_CarpetaCompartidaRed->setGeometry(24, 97, 550, 147);
    QWidget *g = GroupBox_CarpetaCompartidaRed;
    etiquetaEn(g, nullptr, QStringLiteral("Url:"), 10, 27);
    Edit_CarpCompartida = edicion(g, "Edit_CarpCompartida", 100, 24, 433);
    Label_Descrip_CarpCompartida = etiquetaEn(g, "Label_Descrip_CarpCompartida", QStringLiteral("Ejemplo: //nombre de equipo/Carpeta"), 100, 49, 13);
    Label_Descrip_CarpCompartida->resize(300, 16);
    etiquetaEn(g, nullptr, QStringLiteral("Usuario:"), 10, 72);
    Edit_ID = edicion(g, "Edit_ID", 100, 69, 160);
    etiquetaEn(g, nullptr, QStringLiteral("Contraseña:"), 275, 72);
    Edit_Password = edicion(g, "Edit_Password", 373, 69, 160, true);
    Label_Dominio = etiquetaEn(g, "Label_Dominio", QStringLiteral("Dominio:"), 10, 104);
    Edit_Dominio = edicion(g, "Edit_Dominio", 100, 101, 160);
    CheckBox_FTP = caja(g, "CheckBox_FTP", QStringLiteral("Conexión FTP"), 275, 103);
    Label_Puerto = etiquetaEn(g, "Label_Puerto", QStringLiteral("Puerto:"), 10, 104);
    Edit_Puerto = edicion(g, "Edit_Puerto", 100, 101, 40);
    CheckBox_IngresoManual = caja(g, "CheckBox_IngresoManual", QStringLiteral("Ingreso Manual"), 410, 103);

    GroupBox_QuvoWeb = new QGroupBox(QStringLiteral("Parametros de conexión a QuvoWeb"), this);
    GroupBox_QuvoWeb->setObjectName(QStringLiteral("GroupBox_QuvoWeb"));
    GroupBox_QuvoWeb->setGeometry(24, 242, 293, 130);
    QWidget *q = GroupBox_QuvoWeb;
    etiquetaEn(q, nullptr, QStringLiteral("Usuario:"), 10, 30);
    Edit_Usuario_QuvoWeb = edicion(q, "Edit_Usuario_QuvoWeb", 110, 27, 170);
    etiquetaEn(q, nullptr, QStringLiteral("Contraseña:"), 10, 62);
    Edit_Password_QuvoWeb = edicion(q, "Edit_Password_QuvoWeb", 110, 59, 170, true);
    etiquetaEn(q, nullptr, QStringLiteral("Referencia:"), 10, 94);
    Edit_Consultorio = edicion(q, "Edit_Consultorio", 110, 91, 170);
    Edit_Consultorio->setToolTip(QStringLiteral("Consultorio/Módulo"));

    RadioGroup_BackupsNube = new QGroupBox(QStringLiteral("Backups en la Nube"), this);
    RadioGroup_BackupsNube->setObjectName(QStringLiteral("RadioGroup_BackupsNube"));
    RadioGroup_BackupsNube->setGeometry(156, 260, 161, 40);
    Radio_BackupsSi = new QRadioButton(QStringLiteral("Si"), RadioGroup_BackupsNube);
    Radio_BackupsSi->setObjectName(QStringLiteral("Radio_BackupsSi"));
    Radio_BackupsSi->setGeometry(8, 18, 70, 20);
    Radio_BackupsNo = new QRadioButton(QStringLiteral("No"), RadioGroup_BackupsNube);
    Radio_BackupsNo->setObjectName(QStringLiteral("Radio_BackupsNo"));
    Radio_BackupsNo->setGeometry(84, 18, 70, 20);
    m_backups = new QButtonGroup(this);
    m_backups->addButton(Radio_BackupsSi, 0);
    m_backups->addButton(Radio_BackupsNo, 1);

    CheckBox_UsoFueradeLinea = caja(this, "CheckBox_UsoFueradeLinea", QStringLiteral("Uso Fuera de Linea."), 324, 259);
    CheckBox_UbuntuVersion = caja(this, "CheckBox_UbuntuVersion", QStringLiteral("Version 14 ó superior."), 324, 283);
    CheckBox_tipoRecursoWinLinux = caja(this, "CheckBox_tipoRecursoWinLinux", QStringLiteral("El Recurso compartido es Windows."), 324, 306);

    Label_DescripcionModo = new QLabel(this);
    Label_DescripcionModo->setObjectName(QStringLiteral("Label_DescripcionModo"));
    Label_DescripcionModo->setGeometry(25, 340, 563, 46);
    Label_DescripcionModo->setWordWrap(true);
    QFont d = Label_DescripcionModo->font();
    d.setPixelSize(11);
    Label_DescripcionModo->setFont(d);
    Label_DescripcionModo->setStyleSheet(QStringLiteral("color: grey;"));

    Button_Guardar = botonEn(this, "Button_Guardar", QStringLiteral("Guardar"), 24, 382, 226, 49, 20);
    Button_VolverMunuPrin = botonEn(this, "Button_VolverMunuPrin", QStringLiteral("Volver a Menú Configuración"), 293, 382, 299, 49, 20);

    protegido(this, [this] { FormCreate(); });

    connect(ComboBox_SelecModeUso, &QComboBox::currentIndexChanged, this, &TFrConfigUso::ComboBox_SelecModeUsoChange);
    connect(CheckBox_FTP, &QCheckBox::clicked, this, &TFrConfigUso::CheckBox_FTPClick);
    connect(CheckBox_UbuntuVersion, &QCheckBox::toggled, this, &TFrConfigUso::CheckBox_UbuntuVersionChange);
    conectarProtegido(Button_Guardar, &QPushButton::clicked, this, &TFrConfigUso::Button_GuardarClick);
    connect(Button_VolverMunuPrin, &QPushButton::clicked, this, &TFrConfigUso::Button_VolverMunuPrinClick);
}

void TFrConfigUso::FormCreate()
{
    const auto &c = CONFIGURACION;
    ComboBox_SelecModeUso->clear();
    ComboBox_SelecModeUso->addItems({MODOLOCAL, MODOWEB});
    const QString modo = MDIPRINCIPAL.MODEUSO;
    if (!modo.trimmed().isEmpty())
        ComboBox_SelecModeUso->setCurrentIndex(ComboBox_SelecModeUso->findText(modo));
    else
        ComboBox_SelecModeUso->setCurrentIndex(0);
    ComboBox_SelecModeUsoChange();

    Edit_CarpCompartida->setText(c.CARPETACOMPARTIDA);
    Edit_Password->setText(claveMostrada(c.PASSWORD_CONFIG));
    Edit_ID->setText(c.ID_CONFIG);
    const bool v14 = c.UBUNTUVERSION14SUP == QLatin1String("1");
    CheckBox_UbuntuVersion->setChecked(v14);
    CheckBox_tipoRecursoWinLinux->setVisible(v14);
    CheckBox_tipoRecursoWinLinux->setChecked(c.COMPARTIDOISLINUX != QLatin1String("1"));
    if (c.SELENVIARBUZON == QLatin1String("1"))
        Radio_BackupsSi->setChecked(true);
    else if (c.SELENVIARBUZON == QLatin1String("0"))
        Radio_BackupsNo->setChecked(true);
    Edit_Usuario_QuvoWeb->setText(c.USUARIO_QUVOWEB);
    Edit_Password_QuvoWeb->setText(c.PASSWORD_QUVOWEB);
    Edit_Dominio->setText(c.DOMINIO_CONFIG);
    Edit_Consultorio->setText(c.CONSULTORIO_CONFIG);
    CheckBox_UsoFueradeLinea->setChecked(!c.USONOFUERADELINEA);
    CheckBox_IngresoManual->setChecked(c.INGRESOMANUALEVALUADOS);
    CheckBox_FTP->setChecked(c.FTPCONEXION);
    Edit_Puerto->setText(c.FTPPUERTO);
    CheckBox_FTPClick();
    VISUALSELECION();
}

void TFrConfigUso::ComboBox_SelecModeUsoChange()
{
    const QString modo = ComboBox_SelecModeUso->currentText();
    if (modo == MODOLOCAL)
        Label_DescripcionModo->setText(QStringLiteral(
            "*Modo Local: En este modo el equipo trabaja en una red local ó de manera desconectada de la red. "
            "Para trabajar de manera desconectada seleccione la opción \"Uso Fuera de Linea\"."));
    else if (modo == MODOWEB)
        Label_DescripcionModo->setText(QStringLiteral(
            "*Gestión Quvo Web: En este modo el equipo trabaja con la aplicación QUVO WEB en internet y para trabajar "
            "en QUVO WEB de manera desconectada seleccione la opción \"Uso Fuera de Linea\"."));
    VISUALSELECION();
}

void TFrConfigUso::VISUALSELECION()
{
    switch (ComboBox_SelecModeUso->currentIndex()) {
    case 0:
        GroupBox_CarpetaCompartidaRed->show();
        GroupBox_QuvoWeb->hide();
        CheckBox_UbuntuVersion->show();
        RadioGroup_BackupsNube->move(156, 245);
        RadioGroup_BackupsNube->show();
        CheckBox_UsoFueradeLinea->move(CheckBox_UsoFueradeLinea->x(), 247);
        break;
    case 1:
        GroupBox_CarpetaCompartidaRed->hide();
        GroupBox_QuvoWeb->move(GroupBox_QuvoWeb->x(), 125);
        GroupBox_QuvoWeb->show();
        CheckBox_UbuntuVersion->hide();
        RadioGroup_BackupsNube->hide();
        CheckBox_UsoFueradeLinea->move(CheckBox_UsoFueradeLinea->x(), 130);
        break;
    default:
        break;
    }
}

void TFrConfigUso::CheckBox_FTPClick()
{
    const bool ftp = CheckBox_FTP->isChecked();
    Edit_Puerto->setVisible(ftp);
    Label_Puerto->setVisible(ftp);
    Edit_Dominio->setVisible(!ftp);
    Label_Dominio->setVisible(!ftp);
    Label_Descrip_CarpCompartida->setText(ftp ? QStringLiteral("Ejemplo: //servidor/Carpeta")
                                              : QStringLiteral("Ejemplo: //nombre de equipo/Carpeta"));
}

void TFrConfigUso::CheckBox_UbuntuVersionChange()
{
    CheckBox_tipoRecursoWinLinux->setVisible(CheckBox_UbuntuVersion->isChecked());
}

int TFrConfigUso::eleccionBackups() const
{
    return m_backups->checkedId();
}

void TFrConfigUso::Button_GuardarClick()
{
    auto &c = CONFIGURACION;
    auto &m = MDIPRINCIPAL;
    // A save that ends before the configuration file is written (a step refuses, the operator
    // declines, an error) leaves the running session's settings as they were: a later save
    // elsewhere must not write what this one did not.
    struct Deshacer {
        ConfiguracionUnit configuracion = CONFIGURACION;
        QString modoPrincipal = MDIPRINCIPAL.MODEUSOPRINCIPAL;
        QString modo = MDIPRINCIPAL.MODEUSO;
        bool loginOk = INTERCAMBIO.LOGIN_OK;
        bool guardado = false;
        ~Deshacer()
        {
            if (guardado)
                return;
            CONFIGURACION = configuracion;
            MDIPRINCIPAL.MODEUSOPRINCIPAL = modoPrincipal;
            MDIPRINCIPAL.MODEUSO = modo;
            INTERCAMBIO.LOGIN_OK = loginOk;
        }
    } deshacer;
    // 1. Mode and address: the later steps read them.
    m.MODEUSOPRINCIPAL = ComboBox_SelecModeUso->currentText();
    m.MODEUSO = m.MODEUSOPRINCIPAL;
    c.CARPETACOMPARTIDA = Edit_CarpCompartida->text();

    // 2. Backups
    const bool web = m.MODEUSO.trimmed() == MODOWEB;
    const int backups = eleccionBackups();
    if (backups < 0 && !web) {
        Dialogs::message(QStringLiteral("Debe seleccionar una Opción de Backups, debe escoger SI ó NO."), this);
        return;
    }
    if (backups >= 0 && !web)
        Dialogs::message(backups == 0 ? QStringLiteral("Usted ha Aceptado Hacer Backups en la Nube.")
                                      : QStringLiteral("Usted No Aceptó Hacer Backups en la Nube."),
                         this);
    if (backups >= 0)
        c.SELENVIARBUZON = backups == 0 ? QStringLiteral("1") : QStringLiteral("0");

    const QString preguntaBlanco = QStringLiteral("¿Desea Guardar el Usuario En Blanco?");
    // 3. Share account
    if (Edit_ID->text() != c.ID_CONFIG || Edit_Password->text() != claveMostrada(c.PASSWORD_CONFIG)
        || Edit_Dominio->text() != c.DOMINIO_CONFIG) {
        if (Edit_ID->text().trimmed().isEmpty()) {
            if (Dialogs::question(preguntaBlanco, this)) {
                Edit_Password->clear();
                c.ID_CONFIG = Edit_ID->text();
                c.PASSWORD_CONFIG.clear();
                c.DOMINIO_CONFIG = Edit_Dominio->text();
            } else {
                Edit_ID->setText(c.ID_CONFIG);
                Edit_Password->setText(claveMostrada(c.PASSWORD_CONFIG));
                return;
            }
        } else {
            c.ID_CONFIG = Edit_ID->text();
            c.PASSWORD_CONFIG = Edit_Password->text();
            c.DOMINIO_CONFIG = Edit_Dominio->text();
        }
    }

    // 4. Web account: stored only after the web system accepted it.
    if (Edit_Usuario_QuvoWeb->text() != c.USUARIO_QUVOWEB || Edit_Password_QuvoWeb->text() != c.PASSWORD_QUVOWEB) {
        if (Edit_Usuario_QuvoWeb->text().trimmed().isEmpty()) {
            if (Dialogs::question(preguntaBlanco, this)) {
                Edit_Password_QuvoWeb->clear();
                c.USUARIO_QUVOWEB = Edit_Usuario_QuvoWeb->text();
                c.PASSWORD_QUVOWEB.clear();
                if (FormPrincipal) {
                    FormPrincipal->LabelUsuario->setText(c.USUARIO_QUVOWEB);
                    FormPrincipal->LabelTituUsuario->hide();
                }
                INTERCAMBIO.LOGIN_OK = false;
            } else {
                Edit_Usuario_QuvoWeb->setText(c.USUARIO_QUVOWEB);
                Edit_Password_QuvoWeb->setText(c.PASSWORD_QUVOWEB);
                return;
            }
        } else if (!CheckBox_UsoFueradeLinea->isChecked()
                   && servicioWeb().VERIFICARUSUARIOQUVOWEB(Edit_Usuario_QuvoWeb->text(), Edit_Password_QuvoWeb->text())) {
            INTERCAMBIO.LOGIN_OK = true;
            c.USUARIO_QUVOWEB = Edit_Usuario_QuvoWeb->text();
            c.PASSWORD_QUVOWEB = Edit_Password_QuvoWeb->text();
            c.SELENVIARBUZON = QStringLiteral("1");
            INTERCAMBIO.CONEXIONSERVIDORWEB = true;
        } else {
            if (!CheckBox_UsoFueradeLinea->isChecked())
                Dialogs::message(QStringLiteral("Error: Usuario y/o Contraseña No Validos ó Revisé su conexion a "
                                                "Internet...!!! Codigo:0055"),
                                 this);
            Edit_Usuario_QuvoWeb->setText(c.USUARIO_QUVOWEB);
            Edit_Password_QuvoWeb->setText(c.PASSWORD_QUVOWEB);
            INTERCAMBIO.CONEXIONSERVIDORWEB = false;
            return;
        }
    }

    // 5. The remaining values
    c.CONSULTORIO_CONFIG = Edit_Consultorio->text();
    c.UBUNTUVERSION14SUP = CheckBox_UbuntuVersion->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    c.COMPARTIDOISLINUX = CheckBox_tipoRecursoWinLinux->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    c.USONOFUERADELINEA = !CheckBox_UsoFueradeLinea->isChecked();
    c.INGRESOMANUALEVALUADOS = CheckBox_IngresoManual->isChecked();
    c.FTPCONEXION = CheckBox_FTP->isChecked();
    c.FTPPUERTO = Edit_Puerto->text();
    c.CONEXIONREDOBLIGATORIA = true;

    // 6. Share credentials: the answers of the share mount, private from their creation.
    QString archivo;
    QString contenido;
    if (c.PASSWORD_CONFIG.isEmpty() && c.COMPARTIDOISLINUX != QLatin1String("1")) {
        archivo = QStringLiteral(".credwsc");
        contenido = QStringLiteral("muv\n\n") + ESTACION.PASSWORD_CREDWSC + QLatin1Char('\n');
    } else {
        archivo = QStringLiteral(".cred");
        contenido = c.ID_CONFIG + QLatin1Char('\n') + c.DOMINIO_CONFIG + QLatin1Char('\n') + c.PASSWORD_CONFIG
            + QLatin1Char('\n');
    }
    if (!guardarArchivoPrivado(programPath(archivo), contenido.toUtf8()))
        throw std::runtime_error(("No se puede escribir el archivo " + archivo + ".").toStdString());

    // 7.
    INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = programDir();
    if (FormPrincipal)
        FormPrincipal->Label_ErrorConecRed->setText(QString());

    // 8. SFTP host keys: the host goes to the script as its own checked argument. The save waits
    // for the import (the share thread of step 9 needs the keys), off the window's thread and at
    // most LIMITEIMPORTARLLAVESMS; an import that ran out of time is a failed one.
    if (QFile::exists(programPath(QStringLiteral("imp-ssh-keys")))) {
        if (c.FTPCONEXION) {
            const QString host = HOSTCARPETA(c.CARPETACOMPARTIDA);
            if (!IMPORTARLLAVESSSH(host, c.FTPPUERTO))
                Dialogs::message(QStringLiteral("Error al limpiar las llaves ssh del servidor FTP: ") + host, this);
        }
    } else {
        Dialogs::message(QStringLiteral("Error No Existe el archivo: imp-ssh-keys, para limpiar las llaves ssh en servidor FTP"), this);
    }

    // 9.
    if (!c.CARPETACOMPARTIDA.isEmpty() && c.USONOFUERADELINEA)
        servicioCarpeta().INICIARHILOCARPETARED();
    // 10.
    if (!GUARDARCONFIG())
        throw std::runtime_error("No se puede escribir el archivo configuracion.txt.");
    deshacer.guardado = true;
    // 11.
    if (c.USONOFUERADELINEA)
        servicioCarpeta().VERLISTADOPACIENTES();
    accept();
}

void TFrConfigUso::Button_VolverMunuPrinClick()
{
    QDialog::done(QDialog::Rejected);
}
