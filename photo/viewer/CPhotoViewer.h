#pragma once

#include "photo/store/PhotoDescription.h"
#include "photo/viewer/COpenGLView.h"

#include <memory>
#include <vector>

class CPhotoObject;
class QMenu;

// The photo program's three-dimensional viewer: the photos double-clicked
// in the thumbnail list, each a textured picture in one scene over the
// background colour and the grid. The user picks a photo and drags it,
// zooms and turns it by 90 degrees, removes it, opens its profile, and
// prints the scene with a caption.
class CPhotoViewer : public COpenGLView
{
    Q_OBJECT

public:
    // Command numbers of the menus, the accelerators and the context menu.
    enum Command {
        ID_FILE_OPEN = 57601,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_ZOOM_IN = 32776,
        ID_ZOOM_OUT = 32777,
        ID_ROTATE_LEFT = 32778,
        ID_ROTATE_RIGHT = 32779,
        ID_REMOVE = 32780,
        ID_REMOVE_ALL = 32781,
        ID_BACKGROUND_COLOR = 32793,
        ID_GRID = 32794,
        ID_PROFILE = 32797,
    };

    explicit CPhotoViewer(QWidget *parent = nullptr);
    ~CPhotoViewer() override;

    // Shows a photo (once however often it is added). False when its
    // picture cannot be read (the reason in *failure); the viewer stays as
    // it was. No repaint.
    bool AddPhoto(const QString &path, const PhotoDescription &description, QString *failure = nullptr);
    bool RemovePhoto(const QString &path);
    void RemoveAllPhotos();
    // The patient was deleted at another workstation: the patient's photos
    // leave the viewer, the caption goes when it names the patient, and a
    // print or preview dialog open on them closes. The others stay. (The
    // main view, which puts the photos in, watches their patients.)
    void RemovePatient(const QString &patientId);

    // The caption printed above the scene, and the patient it names.
    QString m_strPrintCaption;
    QString m_strCaptionPatientId;
    // The data folder, where the profile finds the photo's row.
    QString m_strDataFolder;

    // Runs a command; false when it is disabled now.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    void OnZoomIn();
    void OnZoomOut();
    void OnRotateLeft();
    void OnRotateRight();
    bool OnRemove();
    void OnRemoveAll();
    void OnBackgroundColor();
    void OnGridSettings();
    void OnProfile();

    // A new background colour: shown and stored.
    void SetBackgroundColor(const QColor &colour);
    // A new grid colour and step index (0 to 10): shown and stored.
    void SetGridSettings(const QColor &colour, int stepIndex);

    int photoCount() const { return int(m_photos.size()); }
    const CPhotoObject &photo(int i) const { return *m_photos.at(size_t(i)); }
    int selectedName() const { return m_nSelected; }
    const float *fitBox() const { return m_fitBox; }
    QColor backgroundColor() const { return ViewerColor(m_background); }
    QColor gridColor() const { return ViewerColor(m_gridColor); }
    int gridStepIndex() const { return m_nGridStepIndex; }
    float gridStep() const { return m_fGridStep; }
    // The context menu as it would show now.
    QMenu *contextMenu();

signals:
    // A double click asks the main window to go to or leave full screen.
    void fullScreenToggleRequested();
    // Open (Ctrl+O) is handed on to the main view.
    void openRequested();

protected:
    void DrawScene(bool pick) override;
    void OnSelectObject(int name) override;
    void OnObjectChanged(SObjectInfo *info) override;
    void InitRenderState() override;
    // Every patient of the photos on view is looked up: nothing of a patient
    // deleted at another workstation is printed, also before the reload.
    bool OnPreparePrinting() override;
    void OnPrint(QPainter &painter) override;

    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static QColor ViewerColor(quint32 value);
    void ComputeFitBox();
    void ClearSelection();
    void RenumberPhotos();
    void ApplyClearColor();

    std::vector<std::unique_ptr<CPhotoObject>> m_photos;
    int m_nSelected = -1;
    CPhotoObject *m_pSelected = nullptr;
    float m_fitBox[6] = {-5, 5, -5, 5, -5, 5};
    quint32 m_background;
    quint32 m_gridColor;
    float m_gridColorF[4] = {0, 0, 0, 1};
    int m_nGridStepIndex;
    float m_fGridStep;
    QMenu *m_contextMenu = nullptr;
};
