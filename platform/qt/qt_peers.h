// The peer kinds of the back end, one factory per family of controls.
#pragma once

#include <memory>

#include "platform/qt/qt_peer.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

std::unique_ptr<TQtPeer> CreateFormPeer(TCustomForm* form);
std::unique_ptr<TQtPeer> CreateEditPeer(TCustomEdit* edit);
std::unique_ptr<TQtPeer> CreateMemoPeer(TCustomMemo* memo);
std::unique_ptr<TQtPeer> CreateButtonPeer(TButton* button);
std::unique_ptr<TQtPeer> CreateCheckBoxPeer(TCustomCheckBox* box);
std::unique_ptr<TQtPeer> CreateRadioButtonPeer(TRadioButton* button);
std::unique_ptr<TQtPeer> CreateSpeedButtonPeer(TSpeedButton* button);
std::unique_ptr<TQtPeer> CreateListBoxPeer(TCustomListBox* list);
std::unique_ptr<TQtPeer> CreateComboBoxPeer(TCustomComboBox* combo);
std::unique_ptr<TQtPeer> CreatePanelPeer(TCustomPanel* panel);
std::unique_ptr<TQtPeer> CreateGroupBoxPeer(TCustomGroupBox* box);
std::unique_ptr<TQtPeer> CreatePageControlPeer(TPageControl* pages);
std::unique_ptr<TQtPeer> CreateTabControlPeer(TTabControl* tabs);
std::unique_ptr<TQtPeer> CreateScrollBoxPeer(TScrollingWinControl* box);
// Tab sheets and windowed controls of no known kind: a plain container.
std::unique_ptr<TQtPeer> CreateContainerPeer(TWinControl* control);
// Controls that paint themselves onto their canvas.
std::unique_ptr<TQtPeer> CreatePaintPeer(TCustomControl* control);
std::unique_ptr<TQtPeer> CreateStatusBarPeer(TStatusBar* bar);
std::unique_ptr<TQtPeer> CreateToolBarPeer(TToolBar* bar);
std::unique_ptr<TQtPeer> CreateToolButtonPeer(TToolButton* button);
std::unique_ptr<TQtPeer> CreateGridPeer(TCustomGrid* grid);
std::unique_ptr<TQtPeer> CreateDBGridPeer(TCustomDBGrid* grid);
std::unique_ptr<TQtPeer> CreateListViewPeer(TListView* view);
std::unique_ptr<TQtPeer> CreateLabelPeer(TLabel* label);
std::unique_ptr<TQtPeer> CreateBevelPeer(TBevel* bevel);
std::unique_ptr<TQtPeer> CreateGaugePeer(TGauge* gauge);
// Graphic controls of no known kind.
std::unique_ptr<TQtPeer> CreateGraphicPeer(TControl* control);

}  // namespace kz
