#pragma once
// "Configuracion de Uso": operating mode, share or SFTP address and account, kind of share,
// off-line use, manual entry, cloud backups and the web-system account (checked against the web
// system before it is stored). Saving writes the share credential file, refreshes the SFTP host
// keys, restarts the share connection, rewrites the configuration file and refreshes the
// patient list.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace klov {
// The host of a share or SFTP address "//host/folder...": the text between the leading "//" and
// the next "/" (to the end when there is none); empty when the address does not start with "//".
QString HOSTCARPETA(const QString &carpeta);
} // namespace klov

class TFrConfigUso : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfigUso(QWidget *owner = nullptr);

    QComboBox *ComboBox_SelecModeUso = nullptr;
    QGroupBox *GroupBox_CarpetaCompartidaRed = nullptr;
    QLineEdit *Edit_CarpCompartida = nullptr;
    QLabel *Label_Descrip_CarpCompartida = nullptr;
    QLineEdit *Edit_ID = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QLabel *Label_Dominio = nullptr;
    QLineEdit *Edit_Dominio = nullptr;
    QCheckBox *CheckBox_FTP = nullptr;
    QLabel *Label_Puerto = nullptr;
    QLineEdit *Edit_Puerto = nullptr;
    QCheckBox *CheckBox_IngresoManual = nullptr;
    QGroupBox *GroupBox_QuvoWeb = nullptr;
    QLineEdit *Edit_Usuario_QuvoWeb = nullptr;
    QLineEdit *Edit_Password_QuvoWeb = nullptr;
    QLineEdit *Edit_Consultorio = nullptr;
    QGroupBox *RadioGroup_BackupsNube = nullptr;
    QRadioButton *Radio_BackupsSi = nullptr;
    QRadioButton *Radio_BackupsNo = nullptr;
    QCheckBox *CheckBox_UsoFueradeLinea = nullptr;
    QCheckBox *CheckBox_UbuntuVersion = nullptr;
    QCheckBox *CheckBox_tipoRecursoWinLinux = nullptr;
    QLabel *Label_DescripcionModo = nullptr;
    QPushButton *Button_Guardar = nullptr;
    QPushButton *Button_VolverMunuPrin = nullptr;

public slots:
    void ComboBox_SelecModeUsoChange();
    void VISUALSELECION();
    void CheckBox_FTPClick();
    void CheckBox_UbuntuVersionChange();
    void Button_GuardarClick();
    void Button_VolverMunuPrinClick();

protected:
    void reject() override {}

private:
    void FormCreate();
    // -1 no choice, 0 "Si", 1 "No".
    int eleccionBackups() const;
    QButtonGroup *m_backups = nullptr;
};
