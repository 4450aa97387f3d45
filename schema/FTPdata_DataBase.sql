-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
-- Statistics template; copied at start-up, filled and uploaded once a month.

-- Patients entered in the previous month, without names or addresses.
CREATE TABLE "MainData" (
    "ID" TEXT,
    "Age" TEXT,
    "Sex" TEXT,
    "City" TEXT,
    "State" TEXT,
    "ZipCode" TEXT,
    "Occupation" TEXT,
    "Referral" TEXT
);

-- Visits whose first consultation lies in the previous month.
CREATE TABLE "Data" (
    "Initial Consultation Date" DATETIME,
    "Reason For Consultation" TEXT,
    "Procedure Booking Date" TEXT,
    "Procedure Date" TEXT,
    "Procedure Performed" TEXT,
    "Age" TEXT,
    "Sex" TEXT,
    "City" TEXT,
    "State" TEXT,
    "Occupation" TEXT,
    "Referral" TEXT
);
