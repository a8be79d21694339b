/*
 * A Qt dialog that implements ControlPanel with real widgets built from the dialog template.
 * Positions are in dialog units derived from the font, and the unit across is widened until every
 * caption fits. Button and checkbox clicks pass their ids to m_dlg, which drives the commands. The
 * window paints the current picture and offers a context menu, a drop target for one local file
 * and a training curve window. RunInBackground starts a worker thread whose show requests are
 * marshalled to the window's thread through a shared Handshake; the end of the run is queued back
 * to join the thread.
 */
#include "MainWindow.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "Cp1250.h"
#include "CurvePlot.h"
#include "DialogTemplate.h"
#include "ToolTips.h"
#include "TrainingCurveWindow.h"

namespace {

QString FromCp1250(const std::string& s) { return QString::fromUtf8(Cp1250ToUtf8(s)); }

// Rich text, which the tip wraps to a readable width; plain text would run
// across the screen in one line.
QString TipAsRichText(const std::string& strTip) {
    // An empty tip stays a null QString, which clears the tooltip, instead of becoming an empty
    // paragraph.
    if (strTip.empty()) return {};
    QString text = QString::fromLatin1(strTip);
    // '&' is escaped first so that the entities added for '<' and '>' are not escaped a second
    // time. For example, "a<b" becomes "a&lt;b", not "a&amp;lt;b".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

}  // namespace

// Draws the 32x32 icon at run time: a white rounded plate with a blue band at its left and black
// strokes across it.
QIcon VelmorIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1.5, 8.5, 29, 15), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 51, 153));
    painter.drawRect(QRectF(2.5, 9.5, 5, 13));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(11, 12), QPointF(15.5, 20));
    painter.drawLine(QPointF(15.5, 20), QPointF(20, 12));
    painter.drawLine(QPointF(23, 12), QPointF(23, 20));
    painter.drawLine(QPointF(23, 20), QPointF(28, 20));
    return QIcon(pixmap);
}

QRect MainWindow::DialogUnitsToPixels(int x, int y, int cx, int cy) const {
    // Edges are rounded, not sizes, so that controls meeting in dialog units
    // meet in pixels too.
    const auto across = [this](int n) { return static_cast<int>(std::lround(n * m_fBaseUnitX / 4)); };
    // Integer division truncates. For example, a base of 13 and y 325 give 4225 / 8 = 528.
    const auto down = [this](int n) { return n * m_nBaseUnitY / 8; };
    // QRect's corner form is inclusive, so each far edge is the next unit's start minus one. A
    // control ending at unit 100 and one starting there therefore neither overlap nor leave a gap.
    return QRect(QPoint(across(x), down(y)), QPoint(across(x + cx) - 1, down(y + cy) - 1));
}

MainWindow::MainWindow(Prompts& prompts, QWidget* pParent) : QDialog(pParent), m_dlg(*this, prompts) {
    setWindowTitle(QString::fromLatin1(kMainDialogCaption));
    setWindowIcon(VelmorIcon());
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    // A dialog unit is a quarter of the font's average character width across
    // and an eighth of its height down.
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // All of this is integer arithmetic. For example, an advance of 312 gives (312 / 26 + 1) / 2 =
    // (12 + 1) / 2 = 6, and the half is dropped; BuildControls may widen the value later.
    m_fBaseUnitX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_nBaseUnitY = metrics.height();
    // The base units must be set before the controls are built, because their geometry uses them.
    // BuildStatusLine comes afterwards because it sizes the window from the possibly widened unit.
    BuildControls();
    // A plate picture dropped on the window is read as the context menu reads one.
    setAcceptDrops(true);
    BuildStatusLine();
    // A fixed size: the hints offer the window manager no maximise, which the
    // window could not honour; minimising stays.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The curve window is parented to this window, so Qt deletes it together with the main window.
    m_pCurve = new TrainingCurveWindow(this);
    // Escape in the curve window stops a running training first. Only when no run is going does it
    // close the curve window.
    connect(m_pCurve, &TrainingCurveWindow::EscapePressed, this, [this] {
        if (m_dlg.IsTraining())
            m_dlg.StopTraining();
        else
            m_pCurve->close();
    });
    auto* pAboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(pAboutKey, &QShortcut::activated, this, &MainWindow::ShowAbout);
    // The Menu key reaches contextMenuEvent by itself; Shift+F10 is its twin.
    auto* pMenuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(pMenuKey, &QShortcut::activated, this, &MainWindow::ShowContextMenuFromKeyboard);
    // Tips depend on the controls' enabled states, so they can be computed only once every control
    // exists.
    RefreshToolTips();
}

void MainWindow::BuildStatusLine() {
    // This is the whole template converted to pixels. The status line sits directly below it, and
    // the fixed size adds the line's height.
    const QSize dialog = DialogUnitsToPixels(0, 0, kMainDialogWidth, kMainDialogHeight).size();
    // One text line plus 8 pixels. The label gets 2 pixels less, leaving a thin strip at the
    // bottom.
    const int nHeight = fontMetrics().height() + 8;
    m_pStatusLine = new QLabel(this);
    m_pStatusLine->setObjectName(QStringLiteral("statusLine"));
    m_pStatusLine->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pStatusLine->setContentsMargins(4, 0, 4, 0);
    m_pStatusLine->setGeometry(2, dialog.height(), dialog.width() - 4, nHeight - 2);
    setFixedSize(dialog.width(), dialog.height() + nHeight);
}

void MainWindow::SetStatusLine(const std::string& strText) {
    m_strStatusLine = QString::fromUtf8(strText);
    // A long path is shortened in its middle; the tip holds it whole.
    const int nRoom = m_pStatusLine->contentsRect().width() - 2 * m_pStatusLine->margin();
    // Only the label shows the shortened text; m_strStatusLine keeps the full text, which
    // StatusLineText returns.
    m_pStatusLine->setText(m_pStatusLine->fontMetrics().elidedText(m_strStatusLine, Qt::ElideMiddle, nRoom));
    m_pStatusLine->setToolTip(m_strStatusLine);
}

QString MainWindow::StatusLineText() const { return m_strStatusLine; }

void MainWindow::RefreshToolTips() {
    // The enabled state of the plate-recognition button is passed to every tip as the
    // trained-weights flag.
    const bool bTrainedWeights = IsControlEnabled(IDC_RECOGNIZE_PLATE);
    for (const auto& [nId, pWidget] : m_controls) {
        const std::string strTip =
            ControlToolTip(nId, TipState{pWidget->isEnabled(), m_bTraining, bTrainedWeights});
        pWidget->setToolTip(TipAsRichText(strTip));
    }
}

void MainWindow::BuildControls() {
    std::vector<std::pair<const ControlTemplate*, QWidget*>> built;
    for (const ControlTemplate& c : MainDialogTemplate()) {
        QWidget* pWidget = nullptr;
        const QString caption = QString::fromLatin1(c.szCaption);
        switch (c.kind) {
        case ControlKind::DefaultButton:
        case ControlKind::Button: {
            auto* pButton = new QPushButton(caption, this);
            // Return clicks the focused button; elsewhere it goes to "Izlaz".
            pButton->setAutoDefault(true);
            pButton->setDefault(c.nId == IDOK);
            const int nId = c.nId;
            // IDOK closes through accept, and IDCANCEL through reject, which is overridden to stop
            // a running training instead. Every other button id goes to m_dlg.OnCommand.
            connect(pButton, &QPushButton::clicked, this, [this, nId] {
                if (nId == IDOK)
                    accept();
                else if (nId == IDCANCEL)
                    reject();
                else
                    m_dlg.OnCommand(nId);
            });
            pWidget = pButton;
            break;
        }
        case ControlKind::CheckBox: {
            auto* pBox = new QCheckBox(caption, this);
            const int nId = c.nId;
            // clicked is emitted only for user clicks, not for setChecked, so SetCheck called from
            // inside a command does not re-enter OnCommand.
            connect(pBox, &QCheckBox::clicked, this, [this, nId] { m_dlg.OnCommand(nId); });
            pWidget = pBox;
            break;
        }
        case ControlKind::StaticLeft:
        case ControlKind::StaticCentred:
        case ControlKind::Label: {
            auto* pLabel = new QLabel(caption, this);
            pLabel->setAlignment(c.kind == ControlKind::StaticCentred ? Qt::AlignHCenter | Qt::AlignTop
                                                                      : Qt::AlignLeft | Qt::AlignTop);
            // Only the left-aligned static text wraps. The centred plate texts stay on one line in
            // a larger bold font.
            pLabel->setWordWrap(c.kind == ControlKind::StaticLeft);
            if (c.kind == ControlKind::StaticCentred) {
                QFont big = pLabel->font();
                big.setPointSize(12);
                big.setBold(true);
                pLabel->setFont(big);
            }
            pWidget = pLabel;
            break;
        }
        case ControlKind::GroupBox:
            pWidget = new QGroupBox(caption, this);
            // Group boxes are pushed beneath the controls already created, so they never cover
            // controls that lie inside their frame.
            pWidget->lower();
            break;
        }
        pWidget->setEnabled(c.bEnabled);
        // A control hidden here stays hidden when the dialog is shown; the others appear along
        // with the dialog.
        pWidget->setVisible(c.bVisible);
        if (c.nId == IDC_STOP_TRAINING) pWidget->setCursor(Qt::ArrowCursor);  // the window shows it is busy
        // Unnumbered entries get no object name and no map entry, so no ControlPanel method can
        // reach them.
        if (c.nId != 0) {
            pWidget->setObjectName(QStringLiteral("control%1").arg(c.nId));
            m_controls[c.nId] = pWidget;
        }
        // Every widget is kept, unnumbered labels included, for the two sizing passes below.
        built.emplace_back(&c, pWidget);
    }
    // The template's widths were drawn for a narrow system font; with a wider
    // desktop font, widen the unit across until every caption fits its
    // control, so positions and proportions stay those of the template.
    for (const auto& [pTemplate, pWidget] : built) {
        // The static texts bound to strings have empty captions and so make no demand on the
        // width.
        if (*pTemplate->szCaption == '\0') continue;
        const int nNeeded = qobject_cast<QGroupBox*>(pWidget) ? pWidget->minimumSizeHint().width()
                                                              : pWidget->sizeHint().width();
        // One pixel more covers the rounding of the control's edges.
        m_fBaseUnitX = std::max(m_fBaseUnitX, 4.0 * (nNeeded + 1) / pTemplate->cx);
    }
    // Geometry is applied only after the unit has reached its final value, so every control is
    // scaled by the same factor.
    for (const auto& [pTemplate, pWidget] : built)
        pWidget->setGeometry(DialogUnitsToPixels(pTemplate->x, pTemplate->y, pTemplate->cx, pTemplate->cy));

    // Beside the template: the plate picture, which otherwise only the
    // context menu and a drop would reach.
    auto* pReadPlate = new QPushButton(QString::fromLatin1(kReadPlatePictureCaption), this);
    pReadPlate->setObjectName(QStringLiteral("control%1").arg(IDC_READ_PLATE_PICTURE));
    pReadPlate->setAutoDefault(true);
    pReadPlate->setGeometry(
        DialogUnitsToPixels(kReadPlatePictureX, kReadPlatePictureY, kReadPlatePictureCx, kReadPlatePictureCy));
    // It goes straight to OnReadPlatePicture, not through OnCommand.
    connect(pReadPlate, &QPushButton::clicked, this, [this] { m_dlg.OnReadPlatePicture(); });
    m_controls[IDC_READ_PLATE_PICTURE] = pReadPlate;
}

// Returns null for an id that was never built, which the state methods below treat as a no-op or
// as false.
QWidget* MainWindow::Control(int nId) const {
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

void MainWindow::EnableControl(int nId, bool bEnable) {
    QWidget* p = Control(nId);
    // An unchanged state returns early, so the tips are refreshed only when something really
    // changes.
    if (!p || p->isEnabled() == bEnable) return;
    p->setEnabled(bEnable);
    RefreshToolTips();
}

bool MainWindow::IsControlEnabled(int nId) const {
    QWidget* p = Control(nId);
    // isEnabledTo(this) looks at the control and its ancestors below the window, ignoring whether
    // the window itself is disabled.
    return p && p->isEnabledTo(const_cast<MainWindow*>(this));
}

void MainWindow::ShowControl(int nId, bool bShow) {
    if (QWidget* p = Control(nId)) p->setVisible(bShow);
}

bool MainWindow::IsControlVisible(int nId) const {
    QWidget* p = Control(nId);
    // !isHidden reads the control's own flag, so a control counts as visible even before the
    // window is shown.
    return p && !p->isHidden();
}

void MainWindow::SetCheck(int nId, bool bChecked) {
    // Labels and group boxes fail the cast and are silently ignored.
    if (auto* p = qobject_cast<QAbstractButton*>(Control(nId))) p->setChecked(bChecked);
}

bool MainWindow::IsChecked(int nId) const {
    auto* p = qobject_cast<QAbstractButton*>(Control(nId));
    return p && p->isChecked();
}

void MainWindow::SetStaticTexts(const std::string& strPicturePath, const std::string& strCountryCode,
                                const std::string& strRegistration) {
    // The path is decoded with the local 8-bit encoding; the two plate strings are decoded from
    // code page 1250.
    static_cast<QLabel*>(Control(IDC_PICTURE_PATH))->setText(QString::fromLocal8Bit(strPicturePath));
    static_cast<QLabel*>(Control(IDC_COUNTRY_CODE))->setText(FromCp1250(strCountryCode));
    static_cast<QLabel*>(Control(IDC_REGISTRATION))->setText(FromCp1250(strRegistration));
}

void MainWindow::RequestRepaint(const QImage* pPicture) {
    // The QImage is copied, so the caller's image need not outlive the call. A null pointer clears
    // the picture.
    m_picture = pPicture ? *pPicture : QImage();
    // update() only schedules the repaint; paintEvent draws m_picture when the event loop serves
    // it.
    update();
}

void MainWindow::PaintNow() {
    // Only the status text has changed; the rest of the window is painted by
    // the event loop, which training leaves free.
    if (isVisible()) Control(IDC_PICTURE_PATH)->repaint();
}

void MainWindow::SetWaitCursor(bool bWait) {
    // The override cursors stack, so each set must be matched by exactly one restore; this guard
    // makes repeated calls harmless.
    if (bWait == m_bWaitCursor) return;
    m_bWaitCursor = bWait;
    if (bWait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::paintEvent(QPaintEvent* pEvent) {
    QDialog::paintEvent(pEvent);
    if (m_picture.isNull()) return;
    QPainter painter(this);
    // In pixels, not dialog units: 50 down and 50 per PicColumn across. For example, column 2 puts
    // the picture's left edge at x 100.
    painter.drawImage(QPoint(50 * m_dlg.PicColumn(), 50), m_picture);
}

// The menu lives only for exec(); the temporary unique_ptr deletes it when the statement ends.
void MainWindow::contextMenuEvent(QContextMenuEvent* pEvent) { ContextMenu()->exec(pEvent->globalPos()); }

void MainWindow::ShowContextMenuFromKeyboard() {
    // Where the Menu key puts it: at the focused control, else the window's middle.
    QWidget* pFocus = focusWidget();
    const QPoint at = pFocus ? pFocus->mapToGlobal(pFocus->rect().center()) : mapToGlobal(rect().center());
    ContextMenu()->exec(at);
}

namespace {

// The one local file a drag carries, or nothing.
std::optional<QString> DroppedFile(const QMimeData* pMime) {
    // Accepted only when the drag carries exactly one URL and it is a local file; several files or
    // a remote URL are refused.
    if (!pMime || !pMime->hasUrls() || pMime->urls().size() != 1 || !pMime->urls().front().isLocalFile())
        return std::nullopt;
    return pMime->urls().front().toLocalFile();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* pEvent) {
    // A drag that is not accepted here receives no drop, so dropEvent is not reached while
    // training.
    if (DroppedFile(pEvent->mimeData()) && !m_dlg.IsTraining()) pEvent->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* pEvent) {
    const std::optional<QString> file = DroppedFile(pEvent->mimeData());
    if (!file) return;
    pEvent->acceptProposedAction();
    // encodeName gives the file system's byte form of the path, which is passed on unchanged.
    m_dlg.OnPlatePictureDropped(QFile::encodeName(*file).toStdString());
}

std::unique_ptr<QMenu> MainWindow::ContextMenu() {
    auto pMenu = std::make_unique<QMenu>(this);
    pMenu->addAction(QStringLiteral("&About Velmor..."), this, &MainWindow::ShowAbout);
    pMenu->addSeparator();
    // A plate picture is read as "Raspoznaj tablicu" reads a plate: with trained weights, not while training.
    QAction* pReadPlate =
        pMenu->addAction(QStringLiteral("Raspoznaj tablicu sa slike..."), this, [this] { m_dlg.OnReadPlatePicture(); });
    pReadPlate->setObjectName(QStringLiteral("readPlatePicture"));
    // Without a trained set it says what to do rather than being greyed.
    pReadPlate->setEnabled(!m_dlg.IsTraining());
    // During a run the live curve is shown. Otherwise the curve is read from the log files, and
    // the MLP2 entry is offered only while its group is visible.
    if (m_dlg.IsTraining()) {
        pMenu->addAction(QStringLiteral("Krivulja ucenja"), this,
                         [this] { m_pCurve->ShowBeside(this, ControlFreeArea()); });
    } else {
        pMenu->addAction(QStringLiteral("Krivulja ucenja MLP (sr_gr.txt)"), this, [this] { ShowCurveFromLogs(false); });
        if (IsControlVisible(IDC_MLP2_GROUP))
            pMenu->addAction(QStringLiteral("Krivulja ucenja MLP2 (sr_grMLP2.txt)"), this,
                             [this] { ShowCurveFromLogs(true); });
    }
    return pMenu;
}

void MainWindow::ShowCurveFromLogs(bool bMlp2) {
    TrainingCurve curve;
    // A false return means no curve was read, and the curve window is left untouched.
    if (!m_dlg.ReadCurveFromLogs(bMlp2, curve)) return;
    m_pCurve->SetCurve(curve, CurveTitle(bMlp2));
    m_pCurve->ShowBeside(this, ControlFreeArea());
}

// The template region left of x 290 and above y 186, where no control lies. It is handed to
// ShowBeside to place the curve window.
QRect MainWindow::ControlFreeArea() const { return DialogUnitsToPixels(0, 0, 290, 186); }

void MainWindow::reject() {
    // Escape and Cancel stop a running training instead of closing. Once the run has ended, the
    // next one closes the dialog.
    if (m_dlg.IsTraining()) {
        m_dlg.StopTraining();
        return;
    }
    QDialog::reject();
}

void MainWindow::closeEvent(QCloseEvent* pEvent) {
    // ConfirmClose can veto the close; ignoring the event keeps the window open.
    if (!m_dlg.ConfirmClose()) {
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

// The worker's requests reach the window's thread one at a time; once the
// window is going away, the worker waits no more.
struct MainWindow::Handshake {
    // Guards both flags and is held by the worker from resetting bShown until its wait releases
    // it.
    std::mutex mutex;
    std::condition_variable shown;
    // Set on the window's thread after fn returns, and reset by the worker before each request.
    bool bShown = false;
    // Set only by the destructor and never cleared. Once set, both sides stop waiting on each
    // other.
    bool bAbandoned = false;
};

MainWindow::~MainWindow() {
    // There is nothing to stop if no worker was ever started or the completion lambda has already
    // joined it.
    if (!m_worker.joinable()) return;
    // Stopping first lets work return. Setting bAbandoned then releases a worker blocked in show,
    // and a request still queued returns without running its fn.
    m_dlg.StopTraining();
    {
        std::lock_guard lock(m_pHandshake->mutex);
        m_pHandshake->bAbandoned = true;
    }
    m_pHandshake->shown.notify_all();
    m_worker.join();
}

void MainWindow::RunInBackground(std::function<void(const ShowOnWindow&)> work, std::function<void()> done) {
    // Each run gets a fresh Handshake. The member copy lets the destructor reach the current one,
    // while the worker and any queued requests hold their own shared_ptr.
    auto pHandshake = std::make_shared<Handshake>();
    m_pHandshake = pHandshake;
    ShowOnWindow show = [this, pHandshake](const std::function<void()>& fn) {
        // The lock is held from resetting bShown until wait releases it, so the window's thread
        // cannot set bShown and notify before the worker is waiting.
        std::unique_lock lock(pHandshake->mutex);
        if (pHandshake->bAbandoned) return;
        pHandshake->bShown = false;
        QMetaObject::invokeMethod(
            this,
            [pHandshake, &fn] {
                std::unique_lock lock(pHandshake->mutex);
                if (pHandshake->bAbandoned) return;  // the worker has gone on without it
                // fn runs without the mutex held, so nothing it calls can block on this handshake.
                lock.unlock();
                fn();
                lock.lock();
                pHandshake->bShown = true;
                pHandshake->shown.notify_all();
            },
            Qt::QueuedConnection);
        // The predicate form copes with spurious wakeups and with the notify coming from either
        // the window or the destructor.
        pHandshake->shown.wait(lock, [&] { return pHandshake->bShown || pHandshake->bAbandoned; });
    };
    // work, done and show are moved into the thread's closure, which owns them for as long as the
    // thread runs.
    m_worker = std::thread([this, work = std::move(work), done = std::move(done), show = std::move(show)] {
        work(show);
        // This is the worker's last step. The end of the run is queued to the window's thread, so
        // done always runs there and only after work has returned.
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                // The worker has nothing left to do after queueing, so the join waits at most for
                // the thread to exit.
                m_worker.join();
                done();
                // A close asked for during the run is carried out here, after done. It goes
                // through QDialog::reject directly, bypassing the override that would stop
                // training.
                if (m_dlg.CloseAfterRun()) QDialog::reject();
                emit TrainingFinished();
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::TrainingStarted(bool bMlp2) {
    m_pCurve->SetCurve(TrainingCurve(), CurveTitle(bMlp2));
    m_pCurve->ShowBeside(this, ControlFreeArea());
    // A busy cursor on the window itself. The stop button keeps the arrow set in BuildControls.
    setCursor(Qt::BusyCursor);
    m_bTraining = true;
    // The read-plate button has no template state, so the window disables it itself for the run.
    EnableControl(IDC_READ_PLATE_PICTURE, false);
    // EnableControl refreshes the tips only on a change, so this call covers a button that was
    // already disabled.
    RefreshToolTips();
}

void MainWindow::EpochShown(const EpochReport& report) { m_pCurve->AddEpoch(report); }

void MainWindow::TrainingEnded() {
    // Drops the window's own cursor, undoing TrainingStarted.
    unsetCursor();
    m_bTraining = false;
    m_pCurve->RunEnded();
    EnableControl(IDC_READ_PLATE_PICTURE, true);
    RefreshToolTips();
}

void MainWindow::ShowAbout() {
    // A modal dialog on the stack. exec() returns when OK or Escape closes it, and the dialog and
    // its children are destroyed when this method returns.
    QDialog about(this);
    about.setObjectName(QStringLiteral("aboutDialog"));
    about.setWindowTitle(QStringLiteral("About Velmor"));
    // A window does not inherit its owner's font; the units are this font's.
    about.setFont(font());
    // Its size is 235 by 55 dialog units in the main window's units, which is why the font is
    // copied first.
    about.setFixedSize(DialogUnitsToPixels(0, 0, 235, 55).size());
    auto* pIcon = new QLabel(&about);
    pIcon->setPixmap(VelmorIcon().pixmap(32, 32));
    pIcon->setGeometry(DialogUnitsToPixels(11, 17, 21, 20));
    auto* pText = new QLabel(QStringLiteral("Velmor Version 1.1"), &about);
    pText->setGeometry(DialogUnitsToPixels(40, 10, 119, 8));
    auto* pOk = new QPushButton(QStringLiteral("OK"), &about);
    pOk->setObjectName(QStringLiteral("aboutOk"));
    pOk->setDefault(true);
    pOk->setGeometry(DialogUnitsToPixels(180, 20, 50, 14));
    connect(pOk, &QPushButton::clicked, &about, &QDialog::accept);
    about.exec();
}
