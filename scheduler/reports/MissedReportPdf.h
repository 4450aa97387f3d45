#pragma once

#include <QString>
#include <QStringList>

// The reports of the missed-appointments window: the missed and canceled
// appointments of a staff member, the not-confirmed and canceled room
// bookings, and the missed and canceled business-centre entries. Each one
// groups its records under a band per confirmation state (a group runs on
// while the state stays the same, so the caller sorts by state first),
// prints a few columns per record with the long texts wrapped in boxes, and
// runs over as many US Letter pages as the records need.
//
// records: a fixed number of texts per record (the enums below), already
// formatted; an incomplete last record is ignored. The first page carries
// the title band with the installation's report header text (read from the
// data folder's settings), the name line and the column headings; later
// pages carry records and group titles only.
//
// Failures are told as every report writer tells them
// (CPdfReport::FailureMessage) and the exception goes on. The file at path
// is replaced only by a complete new one.
class MissedReportPdf
{
public:
    // Texts of one staff record.
    enum StaffText {
        StaffDoctor,
        StaffDate,
        StaffTime,
        StaffType,
        StaffReason,
        StaffPatientName,
        StaffPhone,
        StaffEmail,
        StaffStatus,
        StaffTextCount
    };
    // Texts of one room record.
    enum RoomText {
        RoomStatus,
        RoomRoom,
        RoomDate,
        RoomTime,
        RoomDoctor,
        RoomPatientName,
        RoomProcedure,
        RoomPatientPhone,
        RoomPatientEmail,
        RoomTextCount
    };
    // Texts of one business-centre record.
    enum BusinessText { BusinessStatus, BusinessDate, BusinessTime, BusinessNote, BusinessTextCount };

    explicit MissedReportPdf(const QString &dataFolder);

    // The dates searched ("From 02/01/08 to 02/29/08"), which a report
    // without a record shows under its title, so an empty page still says
    // what it is for.
    void SetPeriod(const QString &period) { m_period = period; }
    // A line in red at the top of every page: a list that stopped before
    // its end says so on each (zshared::StoppedReportMark); an empty one of
    // those says no more (it cannot tell that there are no appointments).
    void SetMark(const QString &mark) { m_mark = mark; }

    // "Missed/Cancel Report" under the first record's doctor.
    void WriteMissedStaffReport(const QString &path, const QStringList &records);
    // "Rooms Canceled Report".
    void WriteCanceledRoomsReport(const QString &path, const QStringList &records);
    // "Missed/Canceled Report" of the "Business Center".
    void WriteMissedBusinessCenterReport(const QString &path, const QStringList &records);

private:
    QString m_dataFolder;
    QString m_period;
    QString m_mark;
};
