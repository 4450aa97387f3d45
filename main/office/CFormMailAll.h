#pragma once

#include "main/office/CMailForm.h"

#include "platform/ui/EventTable.h"

#include <QStringList>

namespace zdb {
class Database;
}

// The group mail screen: letters and e-mail to the whole patient list or to
// the patients of one zip code, city, state or referral source. The
// addressee box lists the groups of the chosen category with the number of
// patients in each; the user picks one, a mail type and a body, and sends
// one e-mail to the group or writes one PDF with a letter for each of its
// patients. The long loops stop at a click of the mouse.
class CFormMailAll : public CMailForm
{
    Q_OBJECT

public:
    enum { IDD = 141 };
    enum ControlId {
        IDC_ADDRESSEE_LABEL = 1081,
        IDC_ADDRESSEE = 1074,
        IDC_UNUSED_TABLE1 = 1065,
        IDC_UNUSED_TABLE2 = 1067,
        IDC_UNUSED_EDIT = 1124,
    };
    // The addressees: 0 the full patient list, 3 zip codes, 4 cities,
    // 5 states, 6 referral sources.
    enum MailCategory { FullList = 0, ZipCodes = 3, Cities = 4, States = 5, ReferralSources = 6 };

    CFormMailAll();
    ~CFormMailAll() override;

    // Reads the mail types again and lists the groups of the category.
    void SetMailCategory(int category);
    void OnScreenCommand(ScreenCommand command, int argument = 0) override;

    void OnClickPrint();
    void OnClickSendEmail();

    // The addressee box's groups of the category; false when the user
    // cancelled (the groups listed so far stay).
    bool BuildMailingList(int category);
    // The e-mail addresses of the chosen group: false when the user
    // cancelled.
    bool BuildEmailList(const QString &addressee);
    // Writes one letter per patient of the chosen group:
    // "PDFReport/_MaillAll.pdf" of the data folder; empty when the user
    // cancelled. A patient deleted at another workstation before the file
    // is written is left out, and told once.
    QString WriteLettersPdf(const QString &addressee);

    int category() const { return m_nCategory; }
    QStringList emailList() const { return m_emailList; }
    // The group the typed or chosen addressee names (trimmed, upper case);
    // the full list's entry names none.
    QString GroupKey(const QString &addressee) const;
    // The one key of a patient's grouping value: blanks at both ends
    // removed, in capitals.
    static QString KeyOf(const QString &value);
    // The grouping column of a category (empty for the full list) and its
    // list's order.
    static QString GroupingColumn(int category);

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormMailAll> Events;

    QString AddresseeText() const;

    int m_nCategory = FullList;
    QString m_strGroupColumn;
    // The key of each entry of the addressee box, by position.
    QStringList m_groupKeys;
    QStringList m_emailList;
    // The patient of each address.
    QStringList m_emailPatients;
    QWidget *m_pAddresseeLabel = nullptr;
    zui::PvComboBox *m_pAddressee = nullptr;
};
