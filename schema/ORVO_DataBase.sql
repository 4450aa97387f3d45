-- Dates in DATETIME columns are ISO-8601 text (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS); a time of day alone
-- is kept on 1899-12-30. CURRENCY is a whole number of ten-thousandths (1250.00 is 12500000). BOOLEAN is
-- -1 (yes) or 0 (no). PRAGMA user_version 1 marks a file whose values have these forms.
-- Main database: patients, visits, billing, code lists, staff, settings and log-ins.

-- Office settings, counters, log-in accounts and scheduler hours; exactly one row.
CREATE TABLE "Configuration" (
    "nNumber of Patients" INTEGER,
    "nNumber of Invoices" INTEGER,
    "Usage Count" INTEGER,
    "Password1" TEXT,
    "Password2" TEXT,
    "Password3" TEXT,
    "Password4" TEXT,
    "Password5" TEXT,
    "Password6" TEXT,
    "Password10" TEXT,
    "OfficeName" TEXT,
    "OfficeAddress" TEXT,
    "OfficePhone" TEXT,
    "OfficeFAX" TEXT,
    "OfficeEmail" TEXT,
    "Email From" TEXT,
    "Scheduler Start Time" INTEGER,
    "Scheduler End Time" INTEGER,
    "Scheduler Interval" INTEGER
);

INSERT INTO "Configuration" ("nNumber of Patients", "nNumber of Invoices", "Usage Count", "Scheduler Start Time", "Scheduler End Time", "Scheduler Interval") VALUES (0, 0, 0, 600, 1800, 15);

-- Patients, one row per patient; all values text.
CREATE TABLE "PatientInformation" (
    "ID" TEXT,
    "LastName" TEXT,
    "MI" TEXT,
    "FirstName" TEXT,
    "HomeAddress" TEXT,
    "HomeAddressCity" TEXT,
    "HomeAddressState" TEXT,
    "HomeAddressZipCode" TEXT,
    "HomeAddressZipCodeExtension" TEXT,
    "HomeAddressCountry" TEXT,
    "HomePhoneNumber" TEXT,
    "DateofBirth" TEXT,
    "SocialSecurityNumber" TEXT,
    "DriverLicense" TEXT,
    "Email" TEXT,
    "Sex" TEXT,
    "MaritalStatus" TEXT,
    "Age" TEXT,
    "Occupation" TEXT,
    "Employer" TEXT,
    "EmployerAddress" TEXT,
    "WorkPhoneNumber" TEXT,
    "WorkPhoneExtNumber" TEXT,
    "EmergencyContact" TEXT,
    "ReferralSource" TEXT,
    "Doctor" TEXT,
    "Pager" TEXT,
    "CellPhone" TEXT,
    "EntryDate" TEXT,
    "Note" TEXT
);

-- Visit records, one row per visit; dates stored as "MM DD YYYY" text.
CREATE TABLE "VisitInformation" (
    "ID" TEXT,
    "Number" TEXT,
    "Office" TEXT,
    "Doctor" TEXT,
    "Consultant" TEXT,
    "Payment Type" TEXT,
    "Reason For Consultation" TEXT,
    "Date of Initial Consultation" TEXT,
    "Diagnosis# 1" TEXT,
    "Diagnosis# 2" TEXT,
    "Diagnosis# 3" TEXT,
    "Diagnosis# 4" TEXT,
    "Diagnosis# 5" TEXT,
    "Date of Procedure Booked" TEXT,
    "Date of Procedure Services Performed" TEXT,
    "Procedure# 1" TEXT,
    "Procedure# 2" TEXT,
    "Procedure# 3" TEXT,
    "Procedure# 4" TEXT,
    "Procedure# 5" TEXT,
    "First  Follow up Note" TEXT,
    "Second Follow up Note" TEXT,
    "Third  Follow up Note" TEXT,
    "Status" TEXT,
    "Cancelation" TEXT,
    "Reason" TEXT,
    "Notes" TEXT
);

-- Progress notes, one row per visit.
CREATE TABLE "VisitHistory" (
    "ID" TEXT,
    "Visit Number" TEXT,
    "Visit Date" TEXT,
    "Doctor Name" TEXT,
    "Visit Type" TEXT,
    "Visit Reason" TEXT,
    "Doctor Note" TEXT,
    "Office" TEXT
);

-- Cash invoices, one row per invoice.
CREATE TABLE "ChargesHistory" (
    "ID" TEXT,
    "Invoice Date" TEXT,
    "Invoice Number" TEXT,
    "Service1 Date" DATETIME,
    "Service1 Procedure" TEXT,
    "Service1 Doctor" TEXT,
    "Service1 Amount" CURRENCY,
    "Service2 Date" DATETIME,
    "Service2 Procedure" TEXT,
    "Service2 Doctor" TEXT,
    "Service2 Amount" CURRENCY,
    "Service3 Date" DATETIME,
    "Service3 Procedure" TEXT,
    "Service3 Doctor" TEXT,
    "Service3 Amount" CURRENCY,
    "Service4 Date" DATETIME,
    "Service4 Procedure" TEXT,
    "Service4 Doctor" TEXT,
    "Service4 Amount" CURRENCY,
    "Service5 Date" DATETIME,
    "Service5 Procedure" TEXT,
    "Service5 Doctor" TEXT,
    "Service5 Amount" CURRENCY,
    "Surgeon Fee" CURRENCY,
    "OR Fee" CURRENCY,
    "Anesthesia Fee" CURRENCY,
    "Implants" CURRENCY,
    "Laboratory" CURRENCY,
    "Others" CURRENCY,
    "SubTotal" CURRENCY,
    "Payment Date" DATETIME,
    "Payment Amount" CURRENCY,
    "Past Due Date" DATETIME,
    "Past Due Amount" CURRENCY,
    "Due Date" DATETIME,
    "Due Amount" CURRENCY,
    "Notes" TEXT,
    "BillTo" TEXT,
    "NotesInvoice" TEXT
);

-- Price quotes, one row per quote.
CREATE TABLE "PriceQuotes" (
    "ID" TEXT,
    "Invoice Date" TEXT,
    "Invoice Number" TEXT,
    "Service1 Date" DATETIME,
    "Service1 Procedure" TEXT,
    "Service1 Doctor" TEXT,
    "Service1 Amount" CURRENCY,
    "Service2 Date" DATETIME,
    "Service2 Procedure" TEXT,
    "Service2 Doctor" TEXT,
    "Service2 Amount" CURRENCY,
    "Service3 Date" DATETIME,
    "Service3 Procedure" TEXT,
    "Service3 Doctor" TEXT,
    "Service3 Amount" CURRENCY,
    "Service4 Date" DATETIME,
    "Service4 Procedure" TEXT,
    "Service4 Doctor" TEXT,
    "Service4 Amount" CURRENCY,
    "Service5 Date" DATETIME,
    "Service5 Procedure" TEXT,
    "Service5 Doctor" TEXT,
    "Service5 Amount" CURRENCY,
    "Surgeon Fee" CURRENCY,
    "OR Fee" CURRENCY,
    "Anesthesia Fee" CURRENCY,
    "Implants" CURRENCY,
    "Laboratory" CURRENCY,
    "Others" CURRENCY,
    "SubTotal" CURRENCY,
    "Payment Date" DATETIME,
    "Payment Amount" CURRENCY,
    "Past Due Date" DATETIME,
    "Past Due Amount" CURRENCY,
    "Due Date" DATETIME,
    "Due Amount" CURRENCY,
    "Notes" TEXT
);

-- Insurance invoices, one row per invoice and company.
CREATE TABLE "PatientFinancial" (
    "Patient ID" TEXT,
    "Invoice date" TEXT,
    "Invoice Number" TEXT,
    "Company Name" TEXT,
    "Type" TEXT,
    "Date of Verification" DATETIME,
    "Proposed Date of Service" DATETIME,
    "Pre-Authorization Required" TEXT,
    "Pre-Authorization" TEXT,
    "Pre-Existing Clause" TEXT,
    "Second Opinion" TEXT,
    "Verified By" TEXT,
    "Diagnosis Type 1" TEXT,
    "Diagnosis Code 1" TEXT,
    "Diagnosis Type 2" TEXT,
    "Diagnosis Code 2" TEXT,
    "Diagnosis Type 3" TEXT,
    "Diagnosis Code 3" TEXT,
    "Diagnosis Type 4" TEXT,
    "Diagnosis Code 4" TEXT,
    "Diagnosis Type 5" TEXT,
    "Diagnosis Code 5" TEXT,
    "Procedure Type 1" TEXT,
    "Procedure Code 1" TEXT,
    "Procedure Type 2" TEXT,
    "Procedure Code 2" TEXT,
    "Procedure Type 3" TEXT,
    "Procedure Code 3" TEXT,
    "Procedure Type 4" TEXT,
    "Procedure Code 4" TEXT,
    "Procedure Type 5" TEXT,
    "Procedure Code 5" TEXT,
    "Service# 1 Date" DATETIME,
    "Service# 1 Procedure" TEXT,
    "Service# 1 Provider" TEXT,
    "Service# 1 Amount" CURRENCY,
    "Service# 2 Date" DATETIME,
    "Service# 2 Procedure" TEXT,
    "Service# 2 Provider" TEXT,
    "Service# 2 Amount" CURRENCY,
    "Service# 3 Date" DATETIME,
    "Service# 3 Procedure" TEXT,
    "Service# 3 Provider" TEXT,
    "Service# 3 Amount" CURRENCY,
    "Service# 4 Date" DATETIME,
    "Service# 4 Procedure" TEXT,
    "Service# 4 Provider" TEXT,
    "Service# 4 Amount" CURRENCY,
    "Service# 5 Date" DATETIME,
    "Service# 5 Procedure" TEXT,
    "Service# 5 Provider" TEXT,
    "Service# 5 Amount" CURRENCY,
    "Bill Submitted Date" DATETIME,
    "Bill Submitted Amount" CURRENCY,
    "Payment Recieved Date" DATETIME,
    "Payment Recieved Amount" CURRENCY,
    "Applied Discount Date" DATETIME,
    "Applied Discount Amount" CURRENCY,
    "Patient Responsibility(deductible) Date" DATETIME,
    "Patient Responsibility(deductible) Amount" CURRENCY,
    "Previous Balance Date" DATETIME,
    "Previous Balance Amount" CURRENCY,
    "Patient Payment Date" DATETIME,
    "Patient Payment Amount" CURRENCY,
    "Balance Due Date" DATETIME,
    "Balance Due Amount" CURRENCY,
    "Notes" TEXT
);

-- Company balance of the last insurance invoice, one row per patient.
CREATE TABLE "PastDue" (
    "ID" TEXT,
    "Cash Base Amount" TEXT,
    "Cash Base Date" TEXT,
    "Company Base Amount" TEXT,
    "Company Base Date" TEXT
);

-- Insurance, finance and credit-card companies, one row per patient and company type.
CREATE TABLE "FinancialCompanies" (
    "Patient ID" TEXT,
    "Type" TEXT,
    "Company Name" TEXT,
    "Company Address" TEXT,
    "Company Phone" TEXT,
    "Company Fax" TEXT,
    "Company Email" TEXT,
    "Pre-Cert Phone" TEXT,
    "Pre-Cert Fax" TEXT,
    "Account Rep" TEXT,
    "Insured Name" TEXT,
    "Insured Address" TEXT,
    "Insured City" TEXT,
    "Insured State" TEXT,
    "Insured ZipCode" TEXT,
    "Insured Phone" TEXT,
    "Insured Fax" TEXT,
    "Insured SSN" TEXT,
    "Insured DOB" TEXT,
    "Insured Sex" TEXT,
    "Relationship to Patient" TEXT,
    "Insured Policy#" TEXT,
    "Insured Group#" TEXT,
    "Insured Plan#" TEXT,
    "Insured ID#" TEXT,
    "Insurance Plan Name" TEXT,
    "Another Health Plan" TEXT,
    "Insured Employer" TEXT,
    "Insured Employer Address" TEXT,
    "Insured Employer Phone" TEXT,
    "Coverage in Effect Date" TEXT,
    "Termination Date" TEXT,
    "Individual Deductible" TEXT,
    "Individual Deductible met" TEXT,
    "Family Deductible" TEXT,
    "Family Deductible met" TEXT,
    "Maximum out of Pocket" TEXT,
    "Life time Maximun" TEXT,
    "Provider in Network" TEXT,
    "Out of Network Benefit" TEXT,
    "Covered Benefit Payable" TEXT,
    "Provider paid" TEXT,
    "Facility Paid" TEXT
);

-- HCFA 1500 claim set-up; exactly one row.
CREATE TABLE "HCFA" (
    "m_str12PatientSignature" TEXT,
    "m_str13InsuredSignature" TEXT,
    "m_str25FederalTaxID" TEXT,
    "m_str31Signature" TEXT,
    "m_str32FacultyNameAddress" TEXT,
    "m_str33PhysicianNameAddress" TEXT,
    "m_str33PIN" TEXT,
    "m_str33GBP" TEXT,
    "m_n25FedTaxID_SSN" INTEGER,
    "m_n25FedTaxID_EIN" INTEGER,
    "m_dXMargin" REAL,
    "m_dYMargin" REAL
);

INSERT INTO "HCFA" ("m_n25FedTaxID_SSN", "m_n25FedTaxID_EIN", "m_dXMargin", "m_dYMargin") VALUES (0, 0, 0.0, 0.0);

-- Office staff, one row per staff member; Color is the scheduler colour (COLORREF).
CREATE TABLE "Employees" (
    "ID" TEXT,
    "Title" TEXT,
    "Last Name" TEXT,
    "MI" TEXT,
    "First Name" TEXT,
    "Address" TEXT,
    "City" TEXT,
    "State" TEXT,
    "Zip Code" TEXT,
    "Zip Code Ext" TEXT,
    "Phone Number" TEXT,
    "Email" TEXT,
    "Date of Birth" DATETIME,
    "Social Security Number" TEXT,
    "Driver License" TEXT,
    "Sex" TEXT,
    "Marital Status" TEXT,
    "Age" TEXT,
    "Status" TEXT,
    "Starting Date" DATETIME,
    "Ending Date" DATETIME,
    "Emergency Contact" TEXT,
    "Color" INTEGER
);

-- Outside contacts, one row per contact.
CREATE TABLE "Contacts" (
    "ID" TEXT,
    "Last Name" TEXT,
    "MI" TEXT,
    "First Name" TEXT,
    "Address" TEXT,
    "City" TEXT,
    "State" TEXT,
    "Zip Code" TEXT,
    "Phone Number" TEXT,
    "Email" TEXT,
    "Company" TEXT,
    "Title" TEXT,
    "Position" TEXT,
    "Note" TEXT
);

-- Referral sources.
CREATE TABLE "Referrals" (
    "Source" TEXT
);

-- Office names.
CREATE TABLE "Office" (
    "Types" TEXT
);

-- Consultation reasons.
CREATE TABLE "ConsultationReason" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- Payment types.
CREATE TABLE "PaymentType" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- Visit statuses.
CREATE TABLE "Status" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- Visit (appointment) types; Color is a COLORREF.
CREATE TABLE "VisitType" (
    "Type" TEXT,
    "Color" INTEGER,
    "Field0" TEXT,
    "Field1" TEXT,
    "Field2" TEXT
);

-- Operating rooms; Color is a COLORREF.
CREATE TABLE "Rooms" (
    "Type" TEXT,
    "Color" INTEGER
);

-- Anesthesia types; Color is a COLORREF.
CREATE TABLE "AnesthesiaType" (
    "Type" TEXT,
    "Color" INTEGER
);

-- Diagnosis codes.
CREATE TABLE "Diagnosis" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- Procedure codes.
CREATE TABLE "Procedures" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- E-codes.
CREATE TABLE "ECodes" (
    "Code" TEXT,
    "Description" TEXT,
    "Code1" TEXT,
    "Code2" TEXT,
    "Code3" TEXT,
    "Code4" TEXT,
    "Code5" TEXT
);

-- MIRCal abstract identifiers; exactly one row.
CREATE TABLE "MIRCal" (
    "FilePathName" TEXT,
    "FacilityID" TEXT,
    "AbstractRecordNumber" TEXT,
    "NationalID" TEXT
);

INSERT INTO "MIRCal" ("FilePathName") VALUES (NULL);

-- Stored mail texts, one row per mail type.
CREATE TABLE "MailTypes" (
    "Types" TEXT,
    "Body" TEXT
);

-- The office's starting mail types (the programs never add a row; the
-- office rewrites the bodies).
INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Appointment Reminder',
'This is a friendly reminder of your upcoming appointment with our office, on the date and at the time we confirmed with you.

Please arrive 15 minutes early and bring your insurance card, a photo ID and a list of the medicines you take. If you need to change or cancel the appointment, please call us at least 24 hours ahead so that we can offer the time to another patient.

We look forward to seeing you.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Missed Appointment',
'We missed you at your appointment with us and hope that all is well.

Your care matters to us. Please call the office at your earliest convenience to choose a new date and time that suits you.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Surgery Preparation',
'Your surgery is scheduled with our office, on the date we confirmed with you. Please read these instructions carefully:

- Do not eat or drink anything after midnight before the day of surgery, unless the doctor told you otherwise.
- Take only the medicines the doctor approved, with a sip of water.
- Arrange for an adult to drive you home and to stay with you for the first 24 hours.
- Wear comfortable, loose clothing and leave jewelry and valuables at home.
- Bring your insurance card, a photo ID and a list of your medicines and allergies.

If you have a cold, a fever or any change in your health before the surgery, please call us right away.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Post-Operative Follow-up',
'We hope you are recovering well after your procedure.

Please keep your follow-up appointment so that the doctor can check your progress. Call the office at once if you notice a fever, increasing pain, swelling, redness or bleeding, or if you have any question about your medicines or your care at home.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Welcome New Patient',
'Thank you for choosing our office. We are glad to welcome you as a new patient.

Before your first visit, please complete the patient information forms and bring them with your insurance card, a photo ID and a list of your current medicines. If you have records from another doctor, you may ask them to send the records to us.

We look forward to meeting you.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Thank You for Your Visit',
'Thank you for your recent visit to our office. It was a pleasure to see you.

If you have any question about your visit, your treatment or your bill, please do not hesitate to call us. We are always glad to help.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Payment Reminder',
'Our records show a balance on your account that is now past due.

If you have already sent your payment, thank you, and please disregard this letter. Otherwise, please send your payment or call the office to discuss a payment plan. We are glad to answer any question about your statement.

Sincerely,

The billing office');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Insurance Information Request',
'To bill your insurance company correctly, we need up-to-date information about your coverage.

Please send us, or bring to your next visit, a copy of the front and back of your current insurance card and the name of the insured person with his or her date of birth. If your insurance has changed, please let us know as soon as possible.

Sincerely,

The billing office');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Annual Check-up Reminder',
'Our records show that it is time for your yearly check-up.

Regular visits help the doctor to find and treat problems early. Please call the office to schedule a visit at a time that suits you.

Sincerely,

The office staff');

INSERT INTO "MailTypes" ("Types", "Body") VALUES ('Birthday Greetings',
'Everyone at our office wishes you a very happy birthday and a healthy year ahead!

Sincerely,

The doctors and staff');

-- Indexes for the look-ups and sorts of the programs (made again by every
-- run of the set-up, so an older data folder gets them too). A plain index
-- serves an exact comparison ("ID" = ?) and date ranges. A look-up that
-- ignores letter case (full case folding) uses the NOCASE index, asking it
-- for each form of the value with its non-ASCII letters in each of their
-- cases, and the small partial index of the texts that hold one of the few
-- letters whose folding changes length or becomes ASCII ("ß" is "ss").
-- Only SQLite's own collations and functions are used, so the sqlite3 tool
-- reads and changes the files as the programs do.

CREATE INDEX IF NOT EXISTS "zx_PatientInformation_ID" ON "PatientInformation" ("ID");
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_ID_nocase" ON "PatientInformation" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_ID_special" ON "PatientInformation" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_LastName_nocase" ON "PatientInformation" ("LastName" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_LastName_special" ON "PatientInformation" ("LastName") WHERE "LastName" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
-- The patient selectors of the programs read these five columns of every
-- patient in last-name order: the index holds them, so the read goes
-- through it in order and never jumps about the table's rows.
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_selectors" ON "PatientInformation" ("LastName" COLLATE NOCASE, "ID", "MI", "FirstName", "SocialSecurityNumber");
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_SocialSecurityNumber_nocase" ON "PatientInformation" ("SocialSecurityNumber" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PatientInformation_SocialSecurityNumber_special" ON "PatientInformation" ("SocialSecurityNumber") WHERE "SocialSecurityNumber" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_VisitInformation_ID" ON "VisitInformation" ("ID");
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_ID_nocase" ON "VisitInformation" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_ID_special" ON "VisitInformation" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Number" ON "VisitInformation" ("Number");
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Number_nocase" ON "VisitInformation" ("Number" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Number_special" ON "VisitInformation" ("Number") WHERE "Number" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Date_of_Initial_Consultation" ON "VisitInformation" ("Date of Initial Consultation");
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Date_of_Initial_Consultation_nocase" ON "VisitInformation" ("Date of Initial Consultation" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitInformation_Date_of_Initial_Consultation_special" ON "VisitInformation" ("Date of Initial Consultation") WHERE "Date of Initial Consultation" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_VisitHistory_ID" ON "VisitHistory" ("ID");
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_ID_nocase" ON "VisitHistory" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_ID_special" ON "VisitHistory" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Number" ON "VisitHistory" ("Visit Number");
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Number_nocase" ON "VisitHistory" ("Visit Number" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Number_special" ON "VisitHistory" ("Visit Number") WHERE "Visit Number" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Date" ON "VisitHistory" ("Visit Date");
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Date_nocase" ON "VisitHistory" ("Visit Date" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_VisitHistory_Visit_Date_special" ON "VisitHistory" ("Visit Date") WHERE "Visit Date" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_ID" ON "ChargesHistory" ("ID");
CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_ID_nocase" ON "ChargesHistory" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_ID_special" ON "ChargesHistory" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_Invoice_Number" ON "ChargesHistory" ("Invoice Number");
CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_Invoice_Number_nocase" ON "ChargesHistory" ("Invoice Number" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_ChargesHistory_Invoice_Number_special" ON "ChargesHistory" ("Invoice Number") WHERE "Invoice Number" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_ID" ON "PriceQuotes" ("ID");
CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_ID_nocase" ON "PriceQuotes" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_ID_special" ON "PriceQuotes" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_Invoice_Number" ON "PriceQuotes" ("Invoice Number");
CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_Invoice_Number_nocase" ON "PriceQuotes" ("Invoice Number" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PriceQuotes_Invoice_Number_special" ON "PriceQuotes" ("Invoice Number") WHERE "Invoice Number" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Patient_ID" ON "PatientFinancial" ("Patient ID");
CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Patient_ID_nocase" ON "PatientFinancial" ("Patient ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Patient_ID_special" ON "PatientFinancial" ("Patient ID") WHERE "Patient ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Invoice_Number" ON "PatientFinancial" ("Invoice Number");
CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Invoice_Number_nocase" ON "PatientFinancial" ("Invoice Number" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PatientFinancial_Invoice_Number_special" ON "PatientFinancial" ("Invoice Number") WHERE "Invoice Number" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_PastDue_ID" ON "PastDue" ("ID");
CREATE INDEX IF NOT EXISTS "zx_PastDue_ID_nocase" ON "PastDue" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_PastDue_ID_special" ON "PastDue" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_FinancialCompanies_Patient_ID" ON "FinancialCompanies" ("Patient ID");
CREATE INDEX IF NOT EXISTS "zx_FinancialCompanies_Patient_ID_nocase" ON "FinancialCompanies" ("Patient ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_FinancialCompanies_Patient_ID_special" ON "FinancialCompanies" ("Patient ID") WHERE "Patient ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_Employees_ID" ON "Employees" ("ID");
CREATE INDEX IF NOT EXISTS "zx_Employees_ID_nocase" ON "Employees" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Employees_ID_special" ON "Employees" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';

CREATE INDEX IF NOT EXISTS "zx_Contacts_ID" ON "Contacts" ("ID");
CREATE INDEX IF NOT EXISTS "zx_Contacts_ID_nocase" ON "Contacts" ("ID" COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS "zx_Contacts_ID_special" ON "Contacts" ("ID") WHERE "ID" GLOB '*[ßİŉſǰΐΰևẖ-ẚẞὐὒὔὖᾀ-ᾯᾲ-ᾴᾶ-ᾷᾼῂ-ῄῆ-ῇῌῒ-ΐῖ-ῗῢ-ῤῦ-ῧῲ-ῴῶ-ῷῼKﬀ-ﬆﬓ-ﬗ]*';
