/*
 * Words the hints that explain an empty staff list and puts them on the widgets that show such a
 * list. A StaffList carries the titles; its placeholder and longer text are built from them
 * through the same joining helper, and the text also names the screen where the program's titles
 * are set. The ShowStaffListHint overloads and WithStaffListHint take the caller's word on whether
 * the list is empty.
 */
#include "shared/suite/StaffTitles.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/PvComboBox.h"
#include "shared/controls/CMultiColumnCombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace zshared {

namespace {

// "Doctor", "Doctor or Surgeon", "Doctor, Surgeon or Anesthesiologist".
QString either(const QStringList &titles)
{
    // An empty list gives an empty string, since value(0) checks its bounds; constLast() below
    // needs at least one title.
    if (titles.size() < 2)
        return titles.value(0);
    return titles.mid(0, titles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + titles.constLast();
}

// Where the staff get their titles in a program ("the staff table of
// Settings > Scheduler...").
QString titlesPlace(SuiteProgram program)
{
    switch (program) {
    case SuiteProgram::Scheduler:
        return QStringLiteral("the staff table of Settings > Scheduler...");
    case SuiteProgram::Photo:
        return QStringLiteral("the personnel table of Settings > Setup...");
    default:
        return QStringLiteral("the Employee Information screen of Administration");
    }
}

} // namespace

QStringList StaffTitles()
{
    return {QStringLiteral("Doctor"), QStringLiteral("Surgeon"), QStringLiteral("Anesthesiologist"),
            QStringLiteral("Consultant"), QStringLiteral("Other")};
}

QString StaffTitleChoices()
{
    return StaffTitles().join(QLatin1Char('\t'));
}

QStringList StaffList::lookedFor() const
{
    QStringList lower;
    // QString::toLower() ignores the locale, so the look-up keys are the same on every
    // workstation.
    for (const QString &title : titles)
        lower << title.toLower();
    return lower;
}

QString StaffList::Placeholder() const
{
    return QStringLiteral("(no staff titled %1)").arg(either(titles));
}

QString StaffList::Text() const
{
    // The wording follows the count: for Doctor and Surgeon it ends "no staff member has one of
    // these titles". One arg() call fills all the places, so a percent sign in a name is not taken
    // for a place marker.
    const bool one = titles.size() == 1;
    // Two lines: a tool tip does not wrap, and one line would run off a
    // small screen.
    return QStringLiteral("The %1 list shows the staff whose title is %2, and no staff member has %3.\nPlease give "
                          "the %1s %4 in %5 (the Title cell offers %6).")
        .arg(name, either(titles), one ? QStringLiteral("this title") : QStringLiteral("one of these titles"),
             one ? QStringLiteral("this title") : QStringLiteral("one of them"), titlesPlace(program),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

void ShowStaffListHint(QWidget *list, bool empty, const StaffList &staffList)
{
    if (!list)
        return;
    // A list with entries gets empty strings, which wipe the hint of an earlier call; call this
    // again after each refill.
    const QString placeholder = empty ? staffList.Placeholder() : QString();
    list->setToolTip(empty ? staffList.Text() : QString());
    QComboBox *combo = qobject_cast<QComboBox *>(list);
    // The tool tip stays on the outer widget, while the placeholder goes to the combo box inside
    // it.
    if (auto *pv = qobject_cast<zui::PvComboBox *>(list))
        combo = pv->comboBox();
    if (combo) {
        // An editable box shows its field's placeholder, a plain one its own.
        if (combo->lineEdit())
            combo->lineEdit()->setPlaceholderText(placeholder);
        combo->setPlaceholderText(placeholder);
    } else if (auto *multi = qobject_cast<CMultiColumnCombo *>(list)) {
        multi->lineEdit()->setPlaceholderText(placeholder);
    }
}

void ShowStaffListHint(zui::DataTable *grid, int row, int column, bool empty, const StaffList &staffList)
{
    if (grid)
        grid->setCellHint(row, column, empty ? staffList.Placeholder() : QString(),
                          empty ? staffList.Text() : QString());
}

QString WithStaffListHint(const QString &message, bool empty, const StaffList &staffList)
{
    return empty ? message + QStringLiteral("\n\n") + staffList.Text() : message;
}

} // namespace zshared
