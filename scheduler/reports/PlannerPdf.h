#pragma once

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/EditControlWrap.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The scheduler's planners as PDF files: landscape letter pages (792 x
// 612 points) with the title band, the installation's report header text
// and the appointments in rows grouped under coloured bands, pages broken
// by a count of 10-point lines. The rows are lists of texts, one appointment
// after the other in print order (an incomplete last one is ignored); long
// texts wrap as the view's hidden wrap box (the dialog font, editFont)
// breaks them.
//
// Each writer writes its pages into a new file as they are finished (as
// many as the appointments ask, in the same memory at any length) and puts
// it in the place of path only when it is complete. Failures are told as
// every report writer tells them (CPdfReport::FailureMessage: "This file
// may already be opened in PDF Reader.\nPlease close it and reprint." where
// the file's place cannot be written, a full disk as such); the exception
// goes on to the caller. A caller that tells the failure itself (its own line first)
// builds the writer with CPdfReport::OnFailure::PassOn.
class PlannerPdf
{
public:
    // The texts of one appointment of the staff planner, in list order.
    enum StaffPlannerRow {
        StaffName, StaffDate, StaffStartTime, StaffDuration, StaffType, StaffReason, StaffPatient, StaffPhone,
        StaffEmail, StaffComments, StaffAge, StaffSex, StaffConfirmation,
        StaffPlannerRowTexts
    };

    // The texts of one operating-room appointment of the rooms planner.
    enum RoomPlannerRow {
        RoomRoom, RoomDoctor, RoomDate, RoomStartTime, RoomDuration, RoomType, RoomProcedure, RoomPatient, RoomPhone,
        RoomEmail, RoomAge, RoomSex, RoomAnesthesiologist, RoomAnestheticType, RoomComments, RoomPatientId, RoomNotes,
        RoomPlannerRowTexts
    };

    // The texts of one row of the business-centre planner (staff appointments
    // and business-centre entries, or operating-room appointments).
    enum BusinessCenterPlannerRow {
        CenterDate, CenterStartTime, CenterDuration, CenterComments, CenterName, CenterConfirmation, CenterType,
        CenterReason, CenterRoom,
        BusinessCenterPlannerRowTexts
    };

    // The report header text is read from the installation settings of
    // dataFolder.
    explicit PlannerPdf(const QString &dataFolder,
                        CPdfReport::OnFailure onFailure = CPdfReport::OnFailure::ShowAndPassOn);

    // Daily: one band per staff member, subtitled with the day; weekly: one
    // band per day, subtitled with the staff member.
    // period: the day or the week the planner is for, shown when it has no
    // appointment (the rows name it otherwise).
    void WriteStaffPlanner(const QString &path, const QStringList &rows, bool daily,
                           const QFont &editFont = zpdf::editControlFont(), const QString &period = {});
    // Daily: one band per room, subtitled with the day; weekly: one band per
    // day, with the "Rooms" column.
    void WriteRoomsPlanner(const QString &path, const QStringList &rows, bool daily,
                           const QFont &editFont = zpdf::editControlFont(), const QString &period = {});
    // The staff and business-centre rows under a band per name, then the
    // operating-room rows under a band per room.
    void WriteBusinessCenterPlanner(const QString &path, const QStringList &rows, const QStringList &roomRows,
                                    bool daily, const QFont &editFont = zpdf::editControlFont(),
                                    const QString &period = {});

private:
    QString m_dataFolder;
    CPdfReport::OnFailure m_onFailure;
};
