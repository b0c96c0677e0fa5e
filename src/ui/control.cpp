/*
 * Each control keeps its design properties in p_ and can exist without a widget; every setter
 * records the value in p_ first and then, when a widget is attached, pushes it on. attach builds
 * the widget through the virtual createWidget and copies all of p_ onto it with sync, while detach
 * hides and retires it, so p_ survives and a later attach rebuilds the widget from it. A control
 * registers with its owning form on construction and unregisters on destruction.
 */
#include "ui/control.h"

#include "ui/desktop.h"
#include "ui/form.h"
#include "ui/twips.h"
#include "vbrt/retired.h"

namespace ui {

QString colourStyle(const char* widgetClass, vbrt::Colour back, vbrt::Colour fore) {
    // QColor::name writes each colour as #rrggbb, so the sheet needs no escaping.
    return QStringLiteral("%1 { background-color: %2; color: %3; }")
        .arg(QLatin1String(widgetClass), vbrt::toQColor(back).name(), vbrt::toQColor(fore).name());
}

void showControls(std::span<Control* const> controls, bool on) {
    for (Control* c : controls)
        c->setVisible(on);
}

void showControls(std::initializer_list<Control*> controls, bool on) {
    showControls(std::span(controls.begin(), controls.size()), on);
}

Control::Control(Form* owner, const QString& name, int index)
    : form_(owner), name_(name), index_(index) {
    if (form_)
        form_->addControl(this);
}

Control::~Control() {
    if (form_)
        form_->removeControl(this);
    // The destructor deletes the widget at once, unlike detach, which hands it to vbrt::retire.
    if (w_)
        delete w_.data();
}

void Control::resetToDesign() {
    p_ = defaults();
}

void Control::attach(QWidget* parent) {
    // A second attach keeps the first widget; sync runs only when createWidget really returned
    // one.
    if (w_)
        return;
    w_ = createWidget(parent);
    if (w_)
        sync();
}

void Control::detach() {
    if (w_) {
        w_->hide();
        vbrt::retire(w_);
    }
    w_ = nullptr;
}

// Callers must make sure w_ is set; the three virtual sync steps let subclasses add captions,
// pictures or style sheets.
void Control::sync() {
    syncGeometry();
    syncColours();
    syncFont();
    w_->setEnabled(p_.enabled);
    w_->setToolTip(p_.toolTipText);
    w_->setVisible(p_.visible);
}

void Control::syncGeometry() {
    if (!w_)
        return;
    w_->setGeometry(twipsToPixels(p_.left), twipsToPixels(p_.top),
                    std::max(0, twipsToPixels(p_.width)), std::max(0, twipsToPixels(p_.height)));
}

// The base applies no colours, so for a plain control setBackColor and setForeColor change only
// p_.
void Control::syncColours() {}

void Control::syncFont() {
    if (w_)
        w_->setFont(font());
}

QFont Control::font() const {
    QFont f;
    if (!p_.fontName.isEmpty())
        f.setFamilies(fontFamilies(p_.fontName));
    // A size of zero or below falls back to 9 points.
    f.setPointSizeF(p_.fontSize > 0 ? p_.fontSize : 9);
    f.setBold(p_.fontBold);
    return f;
}

// Each one-coordinate setter goes through Move, so the stored sizes are clamped and an overriding
// syncGeometry still runs.
void Control::setLeft(int twips) {
    Move(twips, p_.top, p_.width, p_.height);
}
void Control::setTop(int twips) {
    Move(p_.left, twips, p_.width, p_.height);
}
void Control::setWidth(int twips) {
    Move(p_.left, p_.top, twips, p_.height);
}
void Control::setHeight(int twips) {
    Move(p_.left, p_.top, p_.width, twips);
}
void Control::Move(int left, int top) {
    Move(left, top, p_.width, p_.height);
}

void Control::Move(int left, int top, int width, int height) {
    p_.left = left;
    p_.top = top;
    // The clamp is stored in p_ itself: Move(100, 50, -30, 200) leaves width 0, while left and top
    // are kept as given, negative ones too.
    p_.width = std::max(0, width);
    p_.height = std::max(0, height);
    syncGeometry();
}

void Control::setVisible(bool on) {
    p_.visible = on;
    if (w_)
        w_->setVisible(on);
}

void Control::setEnabled(bool on) {
    p_.enabled = on;
    if (w_)
        w_->setEnabled(on);
}

void Control::setBackColor(vbrt::Colour c) {
    p_.backColor = c;
    syncColours();
}

void Control::setForeColor(vbrt::Colour c) {
    p_.foreColor = c;
    syncColours();
}

void Control::setFontName(const QString& name) {
    p_.fontName = name;
    syncFont();
}

void Control::setFontSize(double points) {
    p_.fontSize = points;
    syncFont();
}

void Control::setFontBold(bool on) {
    p_.fontBold = on;
    syncFont();
}

void Control::setToolTipText(const QString& text) {
    p_.toolTipText = text;
    if (w_)
        w_->setToolTip(text);
}

void Control::SetFocus() {
    if (w_)
        w_->setFocus();
}

} // namespace ui
