#pragma once
// "Configuracion de Red": the wired interface by DHCP or as a static IPv4 address, mask, gateway
// and two name servers typed octet by octet. Saving stores the values in the configuration file,
// rewrites the interface file (and, for a static set-up, the name-server file) with root rights
// and reloads the networking service.
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace klov {

// The operating-system files the save rewrites; tests point them into a temporary folder.
struct ArchivosRedUnit {
    QString INTERFACES = QStringLiteral("/etc/network/interfaces");
    QString RESOLV = QStringLiteral("/etc/resolv.conf");
    void reset() { *this = ArchivosRedUnit(); }
};
extern ArchivosRedUnit ARCHIVOSRED;

// Contents of the two files for the current configuration values (lines separated by CR LF, the
// text followed by one LF). network and broadcast are the derived values of the save.
QByteArray TEXTOINTERFACES(bool dhcp, const QString &network, const QString &broadcast);
QByteArray TEXTORESOLV();

} // namespace klov

class TFrConfigRed : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfigRed(QWidget *owner = nullptr);

    QCheckBox *CheckBox_DHCP = nullptr;
    // Rows IP, mask, gateway, preferred and alternative name server; four octet edits each.
    std::array<std::array<QLineEdit *, 4>, 5> filas{};
    std::array<QLabel *, 5> etiquetasFila{};
    QLineEdit *Edit_IP1 = nullptr, *Edit_IP2 = nullptr, *Edit_IP3 = nullptr, *Edit_IP4 = nullptr;
    QPushButton *Button_Guardar = nullptr;
    QPushButton *Button_VolverMunuPrin = nullptr;

    QString NECTWORK_RED;
    QString BROADCAST_RED;

public slots:
    void CheckBox_DHCPChange();
    void Button_GuardarClick();
    void Button_VolverMunuPrinClick();

protected:
    void reject() override {}

private:
    void FormCreate();
    void octetoCambiado(QLineEdit *edit);
    // Address, netmask and gateway rows complete and usable for a static setting.
    bool direccionesEstaticasValidas() const;
};
