-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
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

-- Indexes for the look-ups and sorts of the programs (made again by every
-- run of the set-up, so an older data folder gets them too). A plain index
-- serves an exact comparison ("ID" = ?) and date ranges. A look-up that
-- ignores letter case (full case folding) uses the NOCASE index, asking it
-- for each form of the value with its non-ASCII letters in each of their
-- cases, and the small partial index of the texts that hold one of the few
-- letters whose folding changes length or becomes ASCII ("ß" is "ss").
-- Only SQLite's own collations and functions are used, so the sqlite3 tool
-- reads and changes the files as the programs do.

CREATE INDEX IF NOT EXISTS "zx_Personal_Date" ON "Personal" ("Date");
CREATE INDEX IF NOT EXISTS "zx_Personal_Personal_Name_nocase" ON "Personal" ("Personal Name" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Personal_Personal_Name_special" ON "Personal" ("Personal Name") WHERE "Personal Name" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_Personal_Name" ON "Personal" ("Name");
CREATE INDEX IF NOT EXISTS "zx_Personal_Name_nocase" ON "Personal" ("Name" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Personal_Name_special" ON "Personal" ("Name") WHERE "Name" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Date" ON "OperatingRooms" ("Date");
CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Room_nocase" ON "OperatingRooms" ("Room" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Room_special" ON "OperatingRooms" ("Room") WHERE "Room" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Name" ON "OperatingRooms" ("Name");
CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Name_nocase" ON "OperatingRooms" ("Name" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_OperatingRooms_Name_special" ON "OperatingRooms" ("Name") WHERE "Name" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
