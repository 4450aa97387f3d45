// One workstation saving new patients through the patient information
// screen's own Save:
//
//     zenta-test-patient-saver DATA_FOLDER TAG COUNT
//
// prints "ready", waits for a line on its input (so that two of them start
// together), then saves COUNT new patients named "Saver", "Pat" + TAG + number,
// printing each new PatientId on a line of its own. All of them have the
// same initials: two stations given one number would make one identifier. Exits 1 when a save
// failed or any message came up (printed on the error output).

#include "main/patients/CFormPatienInformation.h"
#include "tests/support/FormHostFixture.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    const QString folder = args.at(1);
    const QString tag = args.at(2);
    const int count = args.at(3).toInt();

    QStringList messages;
    zui::setMessageResponder([&messages](const zui::MessageRecord &box) {
        messages << box.text;
        return zui::defaultAnswer(box.type);
    });

    ztest::FormHostFixture host(folder);
    CFormPatienInformation form;
    form.Create(nullptr);
    form.Initialize(&host);

    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    in.readLine();

    int failed = 0;
    for (int i = 0; i < count; ++i) {
        form.OnNew();
        zui::control<zui::MaskEdit>(&form, CFormPatienInformation::IDC_LASTNAME)->setText(QStringLiteral("Saver"));
        zui::control<zui::MaskEdit>(&form, CFormPatienInformation::IDC_FIRSTNAME)
            ->setText(QStringLiteral("Pat") + tag + QString::number(i));
        form.OnSave();
        if (form.IsNewPatient() || form.patientId().isEmpty())
            ++failed;
        else
            out << form.patientId() << Qt::endl;
    }
    for (const QString &text : std::as_const(messages))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    return failed == 0 && messages.isEmpty() ? 0 : 1;
}
