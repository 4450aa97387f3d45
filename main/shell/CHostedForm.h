#pragma once

#include <QWidget>

class CHalvexApp;
class CHalvexDoc;
class CHalvexView;

// A working screen of the main program (patient information, visits,
// billing, claims, mail, administration) as the main view hosts it. The
// view makes each screen once, the first time it is needed, as a hidden
// child window below its header, and drives it through this contract:
//
//   OnInitialUpdate()   once, right after the window was made: the screen
//                       builds its controls
//   Initialize(doc)     once, after that: the screen keeps the document and
//                       builds its grids and lists (the view's EmployeeList
//                       is filled by then)
//   SetupID(id)         every time a patient-bound screen is shown, and for
//                       the shown screen when the patient changes; an empty
//                       id means no patient is selected
//   AdjustLayout()      after each placement: fit grids to the client size
//   SaveChangesPrompt() before any screen is hidden or the patient changes:
//                       an editable screen with unsaved changes asks its
//                       question ("Save changes to ... ?") and saves on Yes
//
// Each operation has an empty default. A screen draws no background of its
// own: the view's picture shows through it, as behind the view's texts.
class CHostedForm : public QWidget
{
    Q_OBJECT

public:
    explicit CHostedForm(QWidget *parent = nullptr);
    ~CHostedForm() override;

    // Makes the screen a hidden child of the view and runs its initial update.
    void Create(QWidget *view);

    virtual void Initialize(CHalvexDoc *document);
    virtual void SetupID(const QString &patientId);
    virtual void AdjustLayout();
    virtual void SaveChangesPrompt();

    CHalvexDoc *GetDocument() const { return m_pDocument; }
    // The main view (the document's first view): its selectors, current
    // patient and EmployeeList.
    CHalvexView *GetMainView() const;
    // The application: data folder, record-erase password, change flags.
    static CHalvexApp *GetApp();

protected:
    virtual void OnInitialUpdate();

    CHalvexDoc *m_pDocument = nullptr;
};
