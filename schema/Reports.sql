-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); CURRENCY is a decimal number; BOOLEAN is 0 or 1.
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
