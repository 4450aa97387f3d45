#pragma once

#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/PdfRecords.h"

#include <functional>

namespace zpdf {

inline constexpr double LandscapeWidth = 792;
inline constexpr double LandscapeHeight = 612;

// Texts of one row of the patient tracking report (see
// CPdfReport::WritePatientTracking).
enum TrackingText {
    TrackingUnused, TrackingPatientName, TrackingOffice, TrackingDoctor, TrackingConsultant, TrackingReferral,
    TrackingReason, TrackingInitialDate, TrackingDays, TrackingBookingDate, TrackingPerformedDate, TrackingStatus,
    TrackingTextCount
};

// Texts of one address label (see CPdfReport::WriteAddressLabels).
enum LabelText {
    LabelUnused, LabelLastName, LabelMiddleInitial, LabelFirstName, LabelStreet, LabelCity, LabelState, LabelZip,
    LabelZipExtension, LabelCountry, LabelTextCount
};

// Address labels on 30-label sheets: three across, ten down.
inline constexpr int LabelsPerSheet = 30;
// Where line 1 of a label starts: x by column, baseline y by row.
inline constexpr double LabelColumnX[3] = {20, 220, 420};
inline constexpr double LabelRowBaseline[10] = {735, 660, 595, 520, 445, 375, 300, 230, 160, 85};

// The landscape tracking report grouped under status and doctor bands;
// beforeRow, when given, runs before each row (row from 0, count). A mark,
// when given, stands in red at the top of every page (a report that
// stopped before its end says so on each).
void drawPatientTracking(PdfDocument &doc, const PdfRecords &rows, const QString &headerText,
                         const std::function<void(int row, int count)> &beforeRow = {},
                         const QString &mark = QString());
// The address label sheets.
void drawAddressLabels(PdfDocument &doc, const PdfRecords &labels);
// The three lines of one label (its ten texts).
QStringList addressLabelLines(const QStringList &label);

} // namespace zpdf
