#pragma once
// Examinee entry window: the operator types the examinee's data, or confirms the data that came
// from a source (MOSTRARDATOS: read-only). Its lists come from the regional catalogue
// "Regional/" + PAIS + "/" + PAIS + ".inc". It answers through DATOSOK and CANCELARPRUEBA.
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QDateEdit;

namespace klov {

// Unit INGRESO.
struct IngresoUnit {
    bool MOSTRARDATOS = false;  // the window only confirms data from a source
    void reset() { *this = IngresoUnit(); }
};
extern IngresoUnit INGRESO;

} // namespace klov

class TFormIngreso : public QDialog {
    Q_OBJECT
public:
    explicit TFormIngreso(QWidget *owner = nullptr);
    ~TFormIngreso() override;

    QLineEdit *Edit_Consecutivo = nullptr;
    QLineEdit *Edit_NombreEvaluado = nullptr;
    QLineEdit *Edit_ApellidoEvaluado = nullptr;
    QComboBox *ComboBox_TipoDoc = nullptr;
    QLineEdit *Edit_Cedula = nullptr;
    QComboBox *ComboBox_Escolaridad = nullptr;
    QComboBox *ComboBox_Sexo = nullptr;
    QComboBox *ComboBox_Ciudad = nullptr;
    QComboBox *ComboBox_CatLicencia = nullptr;
    QLineEdit *DateEdit_FechaNacimiento = nullptr;  // date field, format "YYYY-MM-dd"
    QComboBox *ComboBox_CatLicencia1 = nullptr;
    QLabel *Label_StatusCarpetaCompartida = nullptr;
    QPushButton *ButtonContinuar = nullptr;
    QPushButton *Button_VolverAlMenu = nullptr;

    // Whether the catalogue was read completely at creation.
    bool catalogoCargado() const { return m_catalogoOk; }

    // The date field's text as "yyyy-MM-dd" (year-month-day, month and day of one or two
    // digits), or the null date "1899-12-30" when it cannot be read.
    static QString fechaCampo(const QString &texto);

public slots:
    void FormCreate();
    void ButtonContinuarClick();
    void Button_VolverAlMenuClick();
    void ComboBox_CatLicenciaChange();
    void ComboBox_CiudadKeyPress(); // Enter in the city list

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool vaciarTablasTrabajo();
    void aceptarDatos();

    QJsonObject m_catalogo;
    QHash<QString, QStringList> m_orden; // member names of each catalogue list, in file order
    bool m_catalogoOk = false;
};
