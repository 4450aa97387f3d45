-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); CURRENCY is a decimal number; BOOLEAN is 0 or 1.
-- Photo database: one row per stored patient photo.

-- Patient photos; Photo (file path) identifies a row; all values text.
CREATE TABLE "Photos" (
    "ID" TEXT,
    "Date" TEXT,
    "Procedure" TEXT,
    "Photo" TEXT,
    "ThumbNail" TEXT,
    "Doctor" TEXT,
    "Note" TEXT
);
