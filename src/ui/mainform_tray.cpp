// The stand-alone colour editor and the notification area.

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>

#include "export/naming.h"
#include "export/previewpage.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "lang/languages.h"
#include "platform/error.h"
#include "project/dialogmemory.h"
#include "project/saveall.h"
#include "project/v4import.h"
#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/mainform.h"
#include "ui/mainform_support.h"
#include "ui/movefileform.h"
#include "ui/pathform.h"
#include "ui/previewform.h"
#include "ui/radiogroup.h"
#include "ui/translateform.h"
#include "ui/windowplace.h"
#include "ui/workarea.h"
#include "ui_mainform.h"

using namespace DialogValue;
using namespace mainform;

// ---------------------------------------------------------------------------------------
// Stand-alone colour editor and the notification area

std::function<bool()>& TMainForm::TrayAvailable() {
    // Returned by reference so that a caller can put another check in its place. The default asks
    // the system on each call, so a notification area that appears later is noticed.
    static std::function<bool()> available = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    return available;
}

void TMainForm::BtnUseClick() {
    if (RefusedWhileExporting()) return;
    // An unmodified project also takes the else branch. After Yes, a cancelled save-as dialog lets
    // the command go on with the modified mark still set; only a failed save stops it.
    if (state_.Modified() &&
        Ask(LangMessage(kMsgSBAP), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        if (BtnSaveProjectClick() == Outcome::Failed) return;
    } else {
        SetModified(false);
    }
    preview_->hide();
    SendToTray();
    // Emitted last, when the window is already hidden or minimized.
    emit standAloneRequested();
}

void TMainForm::SendToTray() {
    // Without a notification area a hidden window would have no icon to bring it back, so it is
    // only minimized.
    if (!TrayAvailable()()) {
        showMinimized();
        return;
    }
    if (!trayIcon_) {
        trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
        trayIcon_->setToolTip(QStringLiteral("Brevin"));
        trayIcon_->setContextMenu(trayMenu_);
    }
    hide();
    trayIcon_->show();
}

void TMainForm::RestoreFromTray() {
    if (trayIcon_) {
        trayIcon_->hide();
        // deleteLater lets a signal of the icon that is still being handled finish first. Clearing
        // the pointer makes the next SendToTray build a new icon.
        trayIcon_->deleteLater();
        trayIcon_ = nullptr;
    }
    // Also reached without an icon, when SendToTray had only minimized the window. A window that
    // was maximized comes back at its normal size.
    showNormal();
    raise();
    activateWindow();
}
