/*
 * Keeps the photos on view in one list, draws them as a scene, lets the user pick, move, turn and
 * remove them, and prints them once their patients have been looked up. A photo's place in
 * m_photos is also its pick name, which DrawScene gives to the renderer and OnSelectObject gets
 * back. The chosen photo is held by bare pointers, m_pSelected here and the manipulated object in
 * m_gl, so a method that takes photos out clears the selection before it returns. Menu commands
 * come in through OnCommand, which asks IsCommandEnabled first.
 */
#include "photo/viewer/CPhotoViewer.h"

#include "photo/viewer/CDlgGridSettings.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "photo/viewer/CPhotoObject.h"
#include "photo/viewer/ViewerSettings.h"
#include "platform/db/Database.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/SuiteSettings.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace {

// Scene units by which one zoom step moves a chosen photo along z.
constexpr float PhotoZoomStep = 0.1f;
constexpr float QuarterTurn = 90.0f;

} // namespace

CPhotoViewer::CPhotoViewer(QWidget *parent) : COpenGLView(parent)
{
    zset::ProgramSettings stored = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
    const ViewerSettings settings = ViewerSettings::load(stored);
    m_background = settings.background;
    m_gridColor = settings.grid;
    m_nGridStepIndex = settings.gridStepIndex;
    m_fGridStep = settings.gridStep();
    // DrawGrid takes floats from 0 to 1, so the grid colour is kept in both forms: a channel of
    // 0xC8 is 200 / 255, about 0.784.
    const QColor grid = ViewerColor(m_gridColor);
    m_gridColorF[0] = float(grid.redF());
    m_gridColorF[1] = float(grid.greenF());
    m_gridColorF[2] = float(grid.blueF());
    m_gridColorF[3] = 1.0f;
    ApplyClearColor();
    m_gl.State().enabled[GlRenderState::Texture2D] = true;
    m_gl.State().enabled[GlRenderState::Blend] = true;
    m_gl.State().blendAlpha = true;
}

// Defaulted here and not in the header, where CPhotoObject is only declared: the unique_ptr
// elements need the whole class to delete it.
CPhotoViewer::~CPhotoViewer() = default;

QColor CPhotoViewer::ViewerColor(quint32 value)
{
    return ViewerSettings::toColor(value);
}

void CPhotoViewer::ApplyClearColor()
{
    const QColor c = ViewerColor(m_background);
    m_gl.SetClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
}

void CPhotoViewer::InitRenderState()
{
    // The base goes first, so that the settings below have the last word. m_background is not
    // touched and still holds the colour of the screen.
    COpenGLView::InitRenderState();
    // Printed pages have a white background.
    m_gl.SetClearColor(1, 1, 1, 1);
    m_gl.State().enabled[GlRenderState::Texture2D] = true;
    m_gl.State().enabled[GlRenderState::Blend] = true;
    m_gl.State().blendAlpha = true;
}

void CPhotoViewer::DrawScene(bool pick)
{
    GlRenderer &r = m_gl.Renderer();
    for (const auto &photo : m_photos) {
        r.pushMatrix();
        COpenGL::ApplyObjectInfo(r, photo->m_info);
        // The name has to be loaded before the photo is drawn, so that a hit on its quads is
        // reported under its own number.
        if (pick)
            r.loadName(photo->m_info.pickName);
        photo->Draw(r);
        r.popMatrix();
    }
    if (m_pSelected) {
        // The red frame needs plain thick lines without texture or light. The former values are
        // read first and put back below, since the grid and the next frame are drawn with the same
        // renderer.
        const float lineWidth = r.lineWidth();
        const bool lighting = r.isEnabled(GlRenderState::Lighting);
        const bool texture = r.isEnabled(GlRenderState::Texture2D);
        r.pushMatrix();
        COpenGL::ApplyObjectInfo(r, m_pSelected->m_info);
        r.setLineWidth(4);
        r.disable(GlRenderState::Lighting);
        r.disable(GlRenderState::Texture2D);
        r.setColor(1, 0, 0);
        // The same 0.002 units a pixel as the tiles, so the frame runs along the picture's edge:
        // 1000 x 500 pixels give 2 x 1 units.
        const float w = float(m_pSelected->width() * 0.002);
        const float h = float(m_pSelected->height() * 0.002);
        r.drawLineStrip({QVector3D(0, 0, 0), QVector3D(w, 0, 0), QVector3D(w, h, 0), QVector3D(0, h, 0)}, true);
        r.popMatrix();
        r.setLineWidth(lineWidth);
        r.enable(GlRenderState::Lighting, lighting);
        r.enable(GlRenderState::Texture2D, texture);
        r.setColor(1, 1, 1);
    }
    // The grid stays out of a picking pass, in which only photos are to be found. A step of 0
    // means no grid.
    if (!pick && m_fGridStep > 0)
        DrawGrid(m_gridColorF, m_fGridStep);
}

// A path already on view is not loaded again, and its description stays as it was; the call still
// switches to move mode and returns true.
bool CPhotoViewer::AddPhoto(const QString &path, const PhotoDescription &description, QString *failure)
{
    const bool shown = std::any_of(m_photos.begin(), m_photos.end(),
                                   [&](const auto &p) { return p->path() == path; });
    if (!shown) {
        auto photo = std::make_unique<CPhotoObject>();
        if (!photo->Load(path)) {
            if (failure)
                *failure = photo->errorString();
            return false;
        }
        // Taken before the push, the size is the index the photo is about to get.
        photo->m_info.pickName = int(m_photos.size());
        photo->m_description = description.fitted();
        m_photos.push_back(std::move(photo));
        ComputeFitBox();
        // Only the first photo fits the view to itself. Later ones widen the fit box but leave the
        // user's present view alone.
        if (m_photos.size() == 1)
            m_gl.FitAll();
    }
    SetMoveMode();
    return true;
}

// Works out the box that holds all photos and hands it to the layer for fitting. Each photo counts
// as a sphere about its centre, so the box is large enough however the photo is turned. To be
// called after a photo is added, removed or moved.
void CPhotoViewer::ComputeFitBox()
{
    if (m_photos.empty()) {
        const float box[6] = {-5, 5, -5, 5, -5, 5};
        std::copy(box, box + 6, m_fitBox);
    } else {
        constexpr float big = std::numeric_limits<float>::max();
        // The limits start the wrong way round, so the first photo replaces them all. A single
        // 1000 x 500 photo just loaded gives about -1.118 to 1.118 on each axis.
        float box[6] = {big, -big, big, -big, big, -big};
        for (const auto &photo : m_photos) {
            float centre[3] = {photo->m_info.centre[0], photo->m_info.centre[1], photo->m_info.centre[2]};
            // The centre is turned from the photo's own coordinates into those of the scene, in
            // place; this is why a copy is passed and not m_info.centre.
            COpenGL::GetPointWorldCoordinates(centre, &photo->m_info);
            const float r = photo->m_info.radius;
            for (int axis = 0; axis < 3; ++axis) {
                box[2 * axis] = std::min(box[2 * axis], centre[axis] - r);
                box[2 * axis + 1] = std::max(box[2 * axis + 1], centre[axis] + r);
            }
        }
        std::copy(box, box + 6, m_fitBox);
    }
    m_gl.SetFitAllInfo(m_fitBox[0], m_fitBox[1], m_fitBox[2], m_fitBox[3], m_fitBox[4], m_fitBox[5]);
}

// Drops the number, the pointer and what the layer holds of the chosen photo together. If one were
// left behind after the photo is deleted, the next drag or repaint would follow a dead pointer.
void CPhotoViewer::ClearSelection()
{
    m_nSelected = -1;
    m_pSelected = nullptr;
    m_gl.SetManipulatedObject(nullptr);
    m_gl.UnsetFitSelectedInfo();
}

// Restores the rule that the pick name is the index: with photos 0, 1 and 2, removing 1 leaves
// names 0 and 2, and the last becomes 1. Without it the next photo added would be named 2 as well.
void CPhotoViewer::RenumberPhotos()
{
    for (size_t i = 0; i < m_photos.size(); ++i)
        m_photos[i]->m_info.pickName = int(i);
}

void CPhotoViewer::OnSelectObject(int name)
{
    auto it = std::find_if(m_photos.begin(), m_photos.end(),
                           [name](const auto &p) { return p->m_info.pickName == name; });
    // A negative name, or one that no photo bears, takes the selection away.
    if (name >= 0 && it != m_photos.end()) {
        m_nSelected = name;
        m_pSelected = it->get();
        m_gl.SetManipulatedObject(&m_pSelected->m_info);
    } else {
        ClearSelection();
    }
    update();
}

void CPhotoViewer::OnObjectChanged(SObjectInfo *)
{
    // Only moving an object shifts a photo within the scene; changes reported in the other modes
    // leave the box as it is.
    if (m_gl.GetInteractionMode() == COpenGL::MoveObjectMode)
        ComputeFitBox();
}

// With a photo chosen, that photo alone comes nearer by one step; otherwise the whole view is
// zoomed. The menu command is disabled without a choice, so of the callers here only the wheel
// reaches the second case.
void CPhotoViewer::OnZoomIn()
{
    if (!m_pSelected) {
        ZoomIn();
        return;
    }
    if (SObjectInfo *info = m_gl.GetManipulatedObject())
        info->translation[2] += PhotoZoomStep;
    ComputeFitBox();
    update();
}

void CPhotoViewer::OnZoomOut()
{
    if (!m_pSelected) {
        ZoomOut();
        return;
    }
    if (SObjectInfo *info = m_gl.GetManipulatedObject())
        info->translation[2] -= PhotoZoomStep;
    ComputeFitBox();
    update();
}

void CPhotoViewer::OnRotateLeft()
{
    SObjectInfo *info = m_pSelected ? m_gl.GetManipulatedObject() : nullptr;
    if (!info)
        return;
    // The angle adds up without being wrapped: four turns to the left give 360.
    info->rotation[2] += QuarterTurn;
    ComputeFitBox();
    update();
}

void CPhotoViewer::OnRotateRight()
{
    SObjectInfo *info = m_pSelected ? m_gl.GetManipulatedObject() : nullptr;
    if (!info)
        return;
    info->rotation[2] -= QuarterTurn;
    ComputeFitBox();
    update();
}

// Takes out the chosen photo; false when there is none. After the erase m_pSelected points at a
// deleted object, so nothing may follow it until ClearSelection has run.
bool CPhotoViewer::OnRemove()
{
    if (!m_pSelected)
        return false;
    auto it = std::find_if(m_photos.begin(), m_photos.end(), [this](const auto &p) { return p.get() == m_pSelected; });
    if (it != m_photos.end())
        m_photos.erase(it);
    ComputeFitBox();
    RenumberPhotos();
    ClearSelection();
    update();
    return true;
}

// The selection goes even when another photo was chosen or no photo has this path, and the answer
// is true in each case.
bool CPhotoViewer::RemovePhoto(const QString &path)
{
    auto it = std::find_if(m_photos.begin(), m_photos.end(), [&](const auto &p) { return p->path() == path; });
    if (it != m_photos.end()) {
        m_photos.erase(it);
        ComputeFitBox();
    }
    RenumberPhotos();
    ClearSelection();
    update();
    return true;
}

void CPhotoViewer::RemovePatient(const QString &patientId)
{
    const auto before = m_photos.size();
    std::erase_if(m_photos, [&](const auto &p) { return p->m_description.patientId == patientId; });
    // Without the test for an empty id, a caption that names nobody would count as naming this
    // patient.
    const bool named = !patientId.isEmpty() && m_strCaptionPatientId == patientId;
    if (named) {
        m_strPrintCaption.clear();
        m_strCaptionPatientId.clear();
    }
    // A patient who has nothing here must not cost the user the selection or an open print dialog.
    if (m_photos.size() == before && !named)
        return;
    ComputeFitBox();
    RenumberPhotos();
    ClearSelection();
    // The dialog was opened for a scene that has just changed, so it is closed as if cancelled.
    if (QDialog *dialog = printDialog())
        dialog->reject();
    update();
}

bool CPhotoViewer::OnPreparePrinting()
{
    // A photo without a patient is nobody's: refused as well.
    QStringList patients;
    // Each patient is listed once, so ten photos of one patient need a single look-up.
    for (const auto &photo : m_photos)
        if (!patients.contains(photo->m_description.patientId))
            patients << photo->m_description.patientId;
    // The caption is printed too, so the patient it names is checked even when none of the photos
    // is theirs.
    if (!m_strCaptionPatientId.isEmpty() && !patients.contains(m_strCaptionPatientId))
        patients << m_strCaptionPatientId;
    try {
        // Opening the database is inside the try as well: when it cannot be opened, the patients
        // cannot be confirmed and printing is refused.
        zdb::Database db = zdb::Database::open(m_strDataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        for (const QString &id : std::as_const(patients))
            zshared::RequirePatient(db, id);
    } catch (const std::exception &e) {
        // A patient gone: the message tells it, and the patient's photos
        // leave the view with it.
        zshared::ReportFailure(e, QStringLiteral("The photos were not printed."),
                               QStringLiteral("The photos were not printed."), 1000, this);
        return false;
    }
    return true;
}

void CPhotoViewer::OnRemoveAll()
{
    RemoveAllPhotos();
}

// The print caption and its patient stay; only the photos and the selection go.
void CPhotoViewer::RemoveAllPhotos()
{
    m_photos.clear();
    ClearSelection();
    update();
}

void CPhotoViewer::SetBackgroundColor(const QColor &colour)
{
    m_background = ViewerSettings::fromColor(colour);
    ApplyClearColor();
    zshared::ProgramSettings(zshared::SuiteProgram::Photo).SetInt(QStringLiteral("BackGroundColor"), int(m_background));
    update();
}

void CPhotoViewer::SetGridSettings(const QColor &colour, int stepIndex)
{
    m_gridColor = ViewerSettings::fromColor(colour);
    m_gridColorF[0] = float(colour.redF());
    m_gridColorF[1] = float(colour.greenF());
    m_gridColorF[2] = float(colour.blueF());
    m_gridColorF[3] = 1.0f;
    m_nGridStepIndex = stepIndex;
    // Tenths of a scene unit: index 5 gives 0.5, and index 0 gives 0, with which DrawScene leaves
    // the grid out.
    m_fGridStep = float(stepIndex * 0.1);
    zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
    settings.SetInt(QStringLiteral("GridColor"), int(m_gridColor));
    settings.SetInt(QStringLiteral("GridStep"), stepIndex);
    update();
}

void CPhotoViewer::OnBackgroundColor()
{
    const QColor colour = QColorDialog::getColor(Qt::black, this);
    // A cancelled dialog returns an invalid colour, and the old one is kept.
    if (colour.isValid())
        SetBackgroundColor(colour);
}

void CPhotoViewer::OnGridSettings()
{
    CDlgGridSettings grid(ViewerColor(m_gridColor), m_nGridStepIndex, this);
    if (grid.exec() == QDialog::Accepted)
        SetGridSettings(grid.m_gridColor, grid.m_nGridStep);
}

void CPhotoViewer::OnProfile()
{
    if (!m_pSelected)
        return;
    CDlgPhotoProfile profile(m_strDataFolder, m_pSelected->path(), m_pSelected->m_description, this);
    profile.DoModal();
    update();
}

// The one place that decides what can be run now, used both for greying the context menu and by
// OnCommand. Commands on a single photo need a selection, removing all and printing need at least
// one photo, and an unknown number is disabled.
bool CPhotoViewer::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_ROTATE_LEFT:
    case ID_ROTATE_RIGHT:
    case ID_REMOVE:
    case ID_PROFILE:
        return m_pSelected != nullptr;
    case ID_REMOVE_ALL:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        return !m_photos.empty();
    case ID_BACKGROUND_COLOR:
    case ID_GRID:
    case ID_FILE_OPEN:
        return true;
    default:
        return false;
    }
}

// True means that the command was started, also when the user then cancels its dialog.
bool CPhotoViewer::OnCommand(int id)
{
    if (!IsCommandEnabled(id))
        return false;
    switch (id) {
    case ID_ZOOM_IN:
        OnZoomIn();
        break;
    case ID_ZOOM_OUT:
        OnZoomOut();
        break;
    case ID_ROTATE_LEFT:
        OnRotateLeft();
        break;
    case ID_ROTATE_RIGHT:
        OnRotateRight();
        break;
    case ID_REMOVE:
        OnRemove();
        break;
    case ID_REMOVE_ALL:
        OnRemoveAll();
        break;
    case ID_FILE_PRINT:
        OnFilePrint();
        break;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        break;
    case ID_BACKGROUND_COLOR:
        OnBackgroundColor();
        break;
    case ID_GRID:
        OnGridSettings();
        break;
    case ID_PROFILE:
        OnProfile();
        break;
    case ID_FILE_OPEN:
        emit openRequested();
        break;
    }
    return true;
}

void CPhotoViewer::wheelEvent(QWheelEvent *event)
{
    // A purely sideways movement has a vertical delta of 0 and zooms nothing.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        OnZoomIn();
    else if (delta < 0)
        OnZoomOut();
    COpenGLView::wheelEvent(event);
}

void CPhotoViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit fullScreenToggleRequested();
    // Qt's own handling treats the second click as a press, so the view's mousePressEvent still
    // sees it.
    COpenGLView::mouseDoubleClickEvent(event);
}

// The menu is built at the first call and belongs to the view. Each action carries its command
// number as data, from which the enabled state is worked out anew at every call.
QMenu *CPhotoViewer::contextMenu()
{
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        const auto add = [this](int id, const QString &text) {
            QAction *action = m_contextMenu->addAction(text);
            action->setObjectName(QString::number(id));
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        };
        add(ID_ZOOM_IN, QStringLiteral("Zoom In"));
        add(ID_ZOOM_OUT, QStringLiteral("Zoom Out"));
        m_contextMenu->addSeparator();
        add(ID_ROTATE_LEFT, QStringLiteral("Rotate Left"));
        add(ID_ROTATE_RIGHT, QStringLiteral("Rotate Right"));
        m_contextMenu->addSeparator();
        add(ID_REMOVE, QStringLiteral("Remove"));
        add(ID_REMOVE_ALL, QStringLiteral("Remove All"));
        m_contextMenu->addSeparator();
        add(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Preview"));
        add(ID_FILE_PRINT, QStringLiteral("Print"));
        m_contextMenu->addSeparator();
        add(ID_PROFILE, QStringLiteral("Profile..."));
    }
    for (QAction *action : m_contextMenu->actions())
        if (!action->isSeparator())
            action->setEnabled(IsCommandEnabled(action->data().toInt()));
    return m_contextMenu;
}

void CPhotoViewer::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint at = event->globalPos();
    // A menu opened by key has no useful mouse position, so it appears just inside the view's top
    // left corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = mapToGlobal(QPoint(5, 5));
    contextMenu()->popup(at);
}

void CPhotoViewer::OnPrint(QPainter &painter)
{
    COpenGLView::OnPrint(painter);
    // The caption in Arial as high as the letter X of the page's own font,
    // half an inch from the left edge.
    const QPaintDevice *device = painter.device();
    const QFont old = painter.font();
    // Measured for the printing device, as its resolution differs from the screen's. At least 1,
    // because setPixelSize accepts only sizes above zero.
    const int xHeight = std::max(1, QFontMetrics(old, device).boundingRect(QLatin1Char('X')).height());
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    font.setPixelSize(xHeight);
    painter.setFont(font);
    const QFontMetrics metrics(font, device);
    // The text starts one line height below the top edge, and drawText wants the baseline: with a
    // height of 100 and an ascent of 80 that is 180. At 600 dots an inch the left edge is 300.
    const int y = metrics.height();
    painter.setPen(Qt::black);
    painter.drawText(QPoint(device->logicalDpiX() / 2, y + metrics.ascent()), m_strPrintCaption);
    painter.setFont(old);
}
