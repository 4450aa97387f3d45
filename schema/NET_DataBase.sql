-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
-- FTP and web settings.

-- FTP server settings and the dates of the last upload and contact; exactly one row.
CREATE TABLE "Configuration" (
    "Days" INTEGER,
    "Interval" INTEGER,
    "HostName" TEXT,
    "UserName" TEXT,
    "PassWord" TEXT,
    "Directory" TEXT,
    "FileName" TEXT,
    "Home" TEXT,
    "LastDownLoadDate" DATETIME,
    "LastHelloDate" DATETIME
);

INSERT INTO "Configuration" ("Days") VALUES (NULL);
