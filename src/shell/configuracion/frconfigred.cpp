/*
 * Edits the station's network settings as rows of four number fields and puts them into effect.
 * Saving checks a static setup, takes the fields into the shared configuration, stores that, then
 * writes the system's network files with root rights and reloads the network. The texts of those
 * files are built from the shared configuration, so it has to be filled before they are made. The
 * steps are not undone when a later one fails, which is why the check stands at the very
 * beginning.
 */
#include "shell/configuracion/frconfigred.h"

#include "platform/dialogs.h"
#include "platform/ventanas.h"
#include "core/comandos.h"
#include "core/configuracion.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

namespace klov {

// Holds the paths of the two system files written when saving.
ArchivosRedUnit ARCHIVOSRED;

// Address, mask and gateway come from the shared configuration, while network and broadcast are
// passed in. With dhcp set, both arguments and all stored addresses are ignored.
QByteArray TEXTOINTERFACES(bool dhcp, const QString &network, const QString &broadcast)
{
    const auto &c = CONFIGURACION;
    QStringList l;
    l << QStringLiteral("# interfaces(5) file used by ifup(8) and ifdown(8) ");
    if (dhcp) {
        l << QStringLiteral("auto lo     ") << QStringLiteral("iface lo inet loopback   ") << QStringLiteral("    ")
          << QStringLiteral("auto eth0   ") << QStringLiteral("iface eth0 inet dhcp   ");
    } else {
        const QString sangria(8, QLatin1Char(' '));
        l << QStringLiteral("auto lo") << QStringLiteral("iface lo inet loopback") << QStringLiteral("   ")
          << QStringLiteral("auto eth0  ") << QStringLiteral("iface eth0 inet static  ")
          << sangria + QStringLiteral("address ") + c.IP_RED << sangria + QStringLiteral("netmask ") + c.MASK_RED
          << sangria + QStringLiteral("network ") + network << sangria + QStringLiteral("broadcast ") + broadcast
          << sangria + QStringLiteral("gateway ") + c.PUERTA_RED;
    }
    return (l.join(QStringLiteral("\r\n")) + QLatin1Char('\n')).toUtf8();
}

// Takes both name servers from the shared configuration, so it must be called after the fields
// have been stored there.
QByteArray TEXTORESOLV()
{
    return (QStringLiteral("nameserver ") + CONFIGURACION.DNS_P + QStringLiteral("\r\nnameserver ") + CONFIGURACION.DNS_A
            + QLatin1Char('\n'))
        .toUtf8();
}

namespace {

// Writes a system file with root rights: a private temporary copy copied over the file, so its
// owner and permissions stay as they are. Throws when the copy was not done.
void escribirArchivoRoot(const QString &archivo, const QByteArray &contenido)
{
    // The temporary file is deleted when this object goes out of scope, so it has to live until
    // the copy command has ended.
    QTemporaryFile temporal;
    // A short write or a failed flush counts as an error, so an incomplete text is not copied over
    // the system file.
    if (!temporal.open() || temporal.write(contenido) != contenido.size() || !temporal.flush())
        throw std::runtime_error(("No se puede preparar el archivo " + archivo + ".").toStdString());
    // Closing keeps the file on disk and its name valid; cp opens it by that name.
    temporal.close();
    Command cp;
    cp.program = QStringLiteral("cp");
    cp.arguments = {temporal.fileName(), archivo};
    cp.timeoutMs = 60000;
    if (!comandoHecho(RUNAPPROOTRESULTADO(cp)))
        throw std::runtime_error(("No se pudo escribir el archivo " + archivo + " con permisos de administrador.").toStdString());
}

} // namespace

} // namespace klov

using namespace klov;

TFrConfigRed::TFrConfigRed(QWidget *owner) : QDialog(owner)
{
    prepararVentana(this, "FrConfigRed", 696, 436);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    setFont(f);
    tituloVentana(this, QStringLiteral("CONFIGURACIÓN DE RED"), 20);

    CheckBox_DHCP = new QCheckBox(QStringLiteral("DHCP Automatico."), this);
    CheckBox_DHCP->setObjectName(QStringLiteral("CheckBox_DHCP"));
    CheckBox_DHCP->move(149, 89);
    CheckBox_DHCP->adjustSize();
    // Set before the signal is connected and in step with the fields, which start disabled. If the
    // loaded configuration has DHCP off, the change in FormCreate raises the signal that enables
    // them; if it is on, nothing needs to change.
    CheckBox_DHCP->setChecked(true);

    const char *const nombres[5] = {"IP", "MASK", "PENLACE", "DNS_P", "DNS_A"};
    const QString rotulos[5] = {QStringLiteral("IP"), QStringLiteral("Mascara"), QStringLiteral("Puerta de Enlace"),
                                QStringLiteral("DNS Preferido"), QStringLiteral("DNS Alternativo")};
    const int tops[5] = {135, 167, 198, 256, 287};
    const int xs[4] = {270, 352, 435, 517};
    // One validator serves all twenty fields and belongs to the window.
    QValidator *const validador = klov::validadorDigitos(this, 3);
    // The row order of address, mask, gateway and the two name servers is relied on by FormCreate,
    // by the check and by saving, so a change here has to be made in all of them.
    for (int r = 0; r < 5; ++r) {
        etiquetasFila[r] = etiquetaEn(this, (QByteArray("Label_") + nombres[r]).constData(), rotulos[r], 100, tops[r] + 3);
        etiquetasFila[r]->setEnabled(false);
        for (int o = 0; o < 4; ++o) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("Edit_%1%2").arg(QLatin1String(nombres[r])).arg(o + 1));
            e->setGeometry(xs[o], tops[r], o == 0 ? 56 : 55, 25);
            e->setMaxLength(3);
            e->setValidator(validador);
            e->setEnabled(false);
            // The lambda copies the pointer, since e is local to the loop.
            connect(e, &QLineEdit::textChanged, this, [this, e] { octetoCambiado(e); });
            filas[r][o] = e;
            if (o < 3)
                etiquetaEn(this, nullptr, QStringLiteral("."), xs[o] + 60, tops[r] + 3);
        }
    }
    Edit_IP1 = filas[0][0];
    Edit_IP2 = filas[0][1];
    Edit_IP3 = filas[0][2];
    Edit_IP4 = filas[0][3];

    Button_Guardar = botonEn(this, "Button_Guardar", QStringLiteral("Guardar"), 63, 356, 226, 49, 20);
    Button_VolverMunuPrin = botonEn(this, "Button_VolverMunuPrin", QStringLiteral("Volver a Menú Configuración"), 335, 356, 299, 49, 20);

    connect(CheckBox_DHCP, &QCheckBox::toggled, this, &TFrConfigRed::CheckBox_DHCPChange);
    conectarProtegido(Button_Guardar, &QPushButton::clicked, this, &TFrConfigRed::Button_GuardarClick);
    connect(Button_VolverMunuPrin, &QPushButton::clicked, this, &TFrConfigRed::Button_VolverMunuPrinClick);

    protegido(this, [this] { FormCreate(); });
}

void TFrConfigRed::FormCreate()
{
    const auto &c = CONFIGURACION;
    CheckBox_DHCP->setChecked(c.DHCPAUTO);
    const QString valores[5] = {c.IP_RED, c.MASK_RED, c.PUERTA_RED, c.DNS_P, c.DNS_A};
    for (int r = 0; r < 5; ++r) {
        // A blank setting empties the whole row, also when it consists of spaces.
        if (valores[r].trimmed().isEmpty()) {
            for (QLineEdit *e : filas[r])
                e->clear();
            continue;
        }
        QString resto = valores[r];
        for (int o = 0; o < 3; ++o) {
            const qsizetype punto = resto.indexOf(QLatin1Char('.'));
            if (punto < 0) {
                filas[r][o]->clear();
                continue;
            }
            filas[r][o]->setText(resto.left(punto));
            resto = resto.mid(punto + 1);
        }
        filas[r][3]->setText(resto);
    }
}

// The fields keep their contents while disabled, so switching DHCP on and off again loses nothing
// typed.
void TFrConfigRed::CheckBox_DHCPChange()
{
    const bool habilitar = !CheckBox_DHCP->isChecked();
    for (int r = 0; r < 5; ++r) {
        etiquetasFila[r]->setEnabled(habilitar);
        for (QLineEdit *e : filas[r])
            e->setEnabled(habilitar);
    }
}

void TFrConfigRed::octetoCambiado(QLineEdit *edit)
{
    // Typing 300 turns the field into 0. Setting the text raises textChanged once more, but 0
    // passes the test and the recursion ends there. An empty field is left alone so the user can
    // clear it.
    if (!edit->text().isEmpty() && edit->text().toInt() > 255)
        edit->setText(QStringLiteral("0"));
}

namespace {
// The four octets of a row as numbers; false when one is empty.
bool octetos(const std::array<QLineEdit *, 4> &fila, quint32 *valor)
{
    *valor = 0;
    for (QLineEdit *e : fila) {
        bool ok = false;
        const uint o = e->text().toUInt(&ok);
        if (!ok || o > 255)
            return false;
        *valor = *valor << 8 | o;
    }
    return true;
}

// A netmask: one or more leading one bits, the rest zero.
bool esMascara(quint32 m)
{
    return m != 0 && (~m & (~m + 1)) == 0;
}
} // namespace

bool TFrConfigRed::direccionesEstaticasValidas() const
{
    quint32 ip = 0, mascara = 0, puerta = 0;
    // Evaluation stops at the first failure, so each number is looked at only after its row was
    // read in full. All zeros and all ones are refused for both the address and the gateway.
    return octetos(filas[0], &ip) && octetos(filas[1], &mascara) && octetos(filas[2], &puerta) && ip != 0
        && ip != 0xffffffffu && esMascara(mascara) && puerta != 0 && puerta != 0xffffffffu;
}

void TFrConfigRed::Button_GuardarClick()
{
    auto &c = CONFIGURACION;
    // A static setting without a usable address, mask and gateway would leave the station
    // without its network: refused before anything is taken or written.
    if (!CheckBox_DHCP->isChecked() && !direccionesEstaticasValidas()) {
        Dialogs::message(QStringLiteral("Error: Para una configuración de red estática debe escribir una dirección IP, "
                                        "una máscara y una puerta de enlace válidas. No se guardó la configuración de red."),
                         this);
        return;
    }
    c.DHCPAUTO = CheckBox_DHCP->isChecked();
    // Pointers into the shared configuration, in the same order as the rows of fields; the loop
    // writes straight through them.
    QString *valores[5] = {&c.IP_RED, &c.MASK_RED, &c.PUERTA_RED, &c.DNS_P, &c.DNS_A};
    for (int r = 0; r < 5; ++r) {
        QStringList partes;
        for (QLineEdit *e : filas[r])
            partes << e->text();
        // Four empty fields join to "...", which is stored as an empty string, the form FormCreate
        // shows as an empty row.
        const QString v = partes.join(QLatin1Char('.'));
        *valores[r] = v.trimmed() == QLatin1String("...") ? QString() : v;
    }
    const QString tres = Edit_IP1->text() + QLatin1Char('.') + Edit_IP2->text() + QLatin1Char('.') + Edit_IP3->text();
    BROADCAST_RED = tres + QStringLiteral(".250");
    NECTWORK_RED = tres + QStringLiteral(".0");

    // Stored before any system file is touched, so a failure here leaves the system's network
    // files as they were.
    if (!GUARDARCONFIG())
        throw std::runtime_error("No se puede escribir el archivo configuracion.txt.");
    escribirArchivoRoot(ARCHIVOSRED.INTERFACES, TEXTOINTERFACES(c.DHCPAUTO, NECTWORK_RED, BROADCAST_RED));
    // With DHCP on, the name server file is left alone.
    if (!c.DHCPAUTO)
        escribirArchivoRoot(ARCHIVOSRED.RESOLV, TEXTORESOLV());

    Command recarga;
    recarga.program = QStringLiteral("/etc/init.d/networking");
    recarga.arguments = {QStringLiteral("force-reload")};
    recarga.timeoutMs = -1;
    // A failed reload is reported but not treated as a failed save: the configuration and the
    // files are already written, so the window still closes as accepted.
    if (!comandoHecho(RUNAPPROOTRESULTADO(recarga)))
        Dialogs::message(QStringLiteral("Error: No se pudo reiniciar la red con permisos de administrador "
                                        "(/etc/init.d/networking force-reload)."),
                         this);
    accept();
}

void TFrConfigRed::Button_VolverMunuPrinClick()
{
    // Edited fields are simply dropped, as they reach the configuration only when saved.
    QDialog::done(QDialog::Rejected);
}
