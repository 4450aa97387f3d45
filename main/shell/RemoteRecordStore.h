#pragma once

#include "shared/profile/ProfileFile.h"

#include <QDate>
#include <QString>

class QWidget;

// The database step of adding a patient from a profile record (the main
// view's AddRemoteRecord, after the user confirmed the record in the remote
// patient dialog): the duplicate checks, the new patient identifier, the
// PatientInformation row and, unless the record came from the web form, the
// two FinancialCompanies rows of its primary and secondary insurance.
class RemoteRecordStore
{
public:
    // Adds the patient to ORVO_DataBase.mdb in dataFolder and returns its new
    // PatientId; returns an empty text when a duplicate was refused, the user
    // declined, or adding failed (the user has been told; nothing was
    // written). The counter, the patient row and the company rows are
    // written in one transaction: all of them or none. note becomes the
    // patient's Note and entryDate (today unless given) the EntryDate.
    // failed (when given) is set when adding failed, not refused: the
    // failure is then told in one box for a dialog that stays open to add
    // the record again (parent, whose button is "Add to database").
    static QString add(const QString &dataFolder, const zshared::ProfileFile &record, const QString &note,
                       QWidget *parent = nullptr, const QDate &entryDate = QDate::currentDate(),
                       bool *failed = nullptr);
};
