/*
 * Restores a window's place, size and state from the settings store and saves them again.
 * Initialize comes first, since it sets the names and the window that Get_ and Save use. One index
 * walks kKeys, the value arrays and FormStateWindow::Property, so their orders must agree.
 */
#include "core/CFormState.h"

#include "platform/SettingsStore.h"

namespace {

const char* const kKeys[] = {"Top", "Left", "Width", "Height", "WindowState"};

}  // namespace

void CFormState::Initialize(const QString& appName, const QString& section, FormStateWindow* window)
{
    m_app = appName;
    m_section = section;
    m_window = window;
    int* const values[] = {&m_top, &m_left, &m_width, &m_height, &m_state};
    bool changed[5] = {};
    for (int p = 0; p < 5; ++p) {
        const std::optional<int> current =
            window ? window->Get(static_cast<FormStateWindow::Property>(p)) : std::nullopt;
        const bool has = current.has_value();
        const int now = current.value_or(0);
        if (has)
            *values[p] = now;
        const QString stored = platform::settingsStore().getSetting(
            appName, section, QLatin1String(kKeys[p]), has ? QString::number(now) : QString());
        bool ok = false;
        const int v = stored.trimmed().toInt(&ok);
        if (ok) {
            // A stored number is applied when it differs from the window's or the window reports
            // none: with Top at 100, "120" is set and "abc" is ignored.
            changed[p] = !has || now != v;
            *values[p] = v;
        }
    }
    if (!window)
        return;
    // The state last, so that a maximised window first gets its normal place.
    for (int p = 0; p < 5; ++p)
        if (changed[p])
            window->Set(static_cast<FormStateWindow::Property>(p), *values[p]);
}

void CFormState::Get_()
{
    if (!m_window)
        return;
    m_state = m_window->Get(FormStateWindow::WindowState).value_or(0);
    // In state 1 the members keep the place they already had.
    if (m_state == 1)
        return;
    int* const values[] = {&m_top, &m_left, &m_width, &m_height};
    for (int p = 0; p < 4; ++p)
        if (const auto v = m_window->Get(static_cast<FormStateWindow::Property>(p)))
            *values[p] = *v;
}

bool CFormState::Save()
{
    if (m_app.isEmpty() || m_section.isEmpty())
        return false;
    Get_();
    platform::SettingsStore& store = platform::settingsStore();
    // State 2 stores only the state, so the place saved in state 0 survives; state 1 stores
    // nothing and still returns true.
    if (m_state == 0) {
        const int values[] = {m_top, m_left, m_width, m_height, 0};
        for (int p = 0; p < 5; ++p)
            store.saveSetting(m_app, m_section, QLatin1String(kKeys[p]), QString::number(values[p]));
    } else if (m_state == 2) {
        store.saveSetting(m_app, m_section, QStringLiteral("WindowState"), QStringLiteral("2"));
    }
    return true;
}
