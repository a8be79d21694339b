/*
 * Keeps each numbered control's enabled, visible and checked flags in a map, starting from the
 * main dialog template. Commands can then run, and be tested, without any widgets.
 */
#include "ControlPanel.h"

#include "DialogTemplate.h"

HeadlessPanel::HeadlessPanel() {
    // Unnumbered entries (id 0) are skipped, and every seeded control starts unchecked.
    for (const ControlTemplate& c : MainDialogTemplate())
        if (c.nId != 0) m_states[c.nId] = State{c.bEnabled, c.bVisible, false};
}

// operator[] creates an entry for an id the template lacks, using the State defaults. The Is…
// queries instead report false for unknown ids.
void HeadlessPanel::EnableControl(int nId, bool bEnable) { m_states[nId].bEnabled = bEnable; }

bool HeadlessPanel::IsControlEnabled(int nId) const {
    auto it = m_states.find(nId);
    return it != m_states.end() && it->second.bEnabled;
}

void HeadlessPanel::ShowControl(int nId, bool bShow) { m_states[nId].bVisible = bShow; }

bool HeadlessPanel::IsControlVisible(int nId) const {
    auto it = m_states.find(nId);
    return it != m_states.end() && it->second.bVisible;
}

void HeadlessPanel::SetCheck(int nId, bool bChecked) { m_states[nId].bChecked = bChecked; }

bool HeadlessPanel::IsChecked(int nId) const {
    auto it = m_states.find(nId);
    return it != m_states.end() && it->second.bChecked;
}
