-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); CURRENCY is a decimal number; BOOLEAN is 0 or 1.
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
