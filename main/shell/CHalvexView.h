#pragma once

#include <QWidget>

class CHalvexDoc;

// The main program's view: it fills the main window and hosts the working
// screens.
class CHalvexView : public QWidget
{
    Q_OBJECT

public:
    enum { IDD = 101 };

    explicit CHalvexView(CHalvexDoc *document, QWidget *parent = nullptr);
    ~CHalvexView() override;

    CHalvexDoc *GetDocument() const { return m_pDocument; }

    // The view's start-up, once the main window is made.
    void OnInitialUpdate();
    // Prints what the view shows (Ctrl+P).
    void OnFilePrint();

private:
    CHalvexDoc *m_pDocument;
};
