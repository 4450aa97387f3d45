-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); CURRENCY is a decimal number; BOOLEAN is 0 or 1.
-- Scheduler database: staff, business-center and operating-room appointments.

-- Staff appointments and business-center entries (Personal Name "Business Center").
CREATE TABLE "Personal" (
    "Personal Name" TEXT,
    "Date" DATETIME,
    "Start Time" DATETIME,
    "Duration" INTEGER,
    "Appointment Type" TEXT,
    "Appointment Reason" TEXT,
    "Appointment Name" TEXT,
    "Appointment Phone" TEXT,
    "Appointment Email" TEXT,
    "Comments" TEXT,
    "Age" TEXT,
    "Sex" TEXT,
    "Alarm" BOOLEAN,
    "BackColor" INTEGER,
    "ForeColor" INTEGER,
    "Event" BOOLEAN,
    "Appointment ID" INTEGER,
    "Priroity" INTEGER,
    "Name" TEXT,
    "Notes" TEXT,
    "CheckedIn" INTEGER,
    "Confirmation" TEXT,
    "Extra Info" TEXT
);

-- Operating-room bookings.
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
    "Alarm" BOOLEAN,
    "BackColor" INTEGER,
    "ForeColor" INTEGER,
    "Event" BOOLEAN,
    "Appointment ID" INTEGER,
    "Priroity" INTEGER,
    "Name" TEXT,
    "Notes" TEXT,
    "CheckedIn" INTEGER,
    "Confirmation" TEXT,
    "Extra Info" TEXT
);
