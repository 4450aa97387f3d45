#include "main/shell/CHalvexView.h"

#include "main/shell/CHalvexDoc.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

CHalvexView::CHalvexView(CHalvexDoc *document, QWidget *parent)
    : QWidget(parent)
    , m_pDocument(document)
{
}

CHalvexView::~CHalvexView() = default;

void CHalvexView::OnInitialUpdate()
{
}

void CHalvexView::OnFilePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view as it stands, fitted to the page.
    const QPixmap picture = grab();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
}
