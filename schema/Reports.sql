-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
-- Staging database for the Tabrix report program.

-- Staged staff appointments of one day (report Schedule_Office).
CREATE TABLE "Personal" (
    "Personal Name" TEXT,
    "Date" DATETIME,
    "Start Time" DATETIME,
    "Duration" INTEGER,
    "Appointment Type" TEXT,
    "Appointment Reason" TEXT,
    "Appointment Name" TEXT,
    "Appointment Phone" TEXT,
    "Comments" TEXT,
    "Age" TEXT,
    "Sex" TEXT,
    "Name" TEXT,
    "Notes" TEXT
);

-- Staged operating-room appointments of one day (report Schedule_OR).
CREATE TABLE "OperatingRooms" (
    "Room" TEXT,
    "Personal Name" TEXT,
    "Date" DATETIME,
    "Start Time" DATETIME,
    "Duration" INTEGER,
    "Appointment Type" TEXT,
    "Appointment Reason" TEXT,
    "Appointment Name" TEXT,
    "Appointment Phone" TEXT,
    "Appointment Email" TEXT,
    "Age" TEXT,
    "Sex" TEXT,
    "Anesthesiologist" TEXT,
    "Anesthetic Type" TEXT,
    "Comments" TEXT,
    "Name" TEXT,
    "Notes" TEXT
);
