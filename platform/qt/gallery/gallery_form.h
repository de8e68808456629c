// The gallery form: every control of the component model on one form, built with the model.
#pragma once

#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ww_grid.h"

namespace kz {

// The data grid's row colours (RGB 251, 255, 236 and 206, 249, 231).
constexpr TColor kOddRowColor = static_cast<TColor>(15532027);
constexpr TColor kEvenRowColor = static_cast<TColor>(15202766);

// Keeps a pointer to every control it builds as a public field, so that main can pick the first
// page through Pages and the self-check, which is handed the whole form, can reach any control.
class TGalleryForm : public TForm {
    KZ_CLASS(TGalleryForm, TForm)
  public:
    // main creates it with New and Application() as owner, then makes it the main form and shows
    // it.
    explicit TGalleryForm(TComponent* owner);

    TMainMenu* MainMenu;
    TPopupMenu* MemoMenu;
    TPopupMenu* OpenMenu;
    TImageList* Images;
    TToolBar* ToolBar;
    TToolButton* NewButton;
    TToolButton* OpenButton;
    TToolButton* BoldButton;
    TStatusBar* StatusBar;
    TPanel* LeftPanel;
    TGroupBox* EditsBox;
    TLabel* NameLabel;
    TEdit* NameEdit;
    TLabel* PhoneLabel;
    TMaskEdit* PhoneEdit;
    TMemo* NotesMemo;
    TGroupBox* ButtonsBox;
    TButton* MessageButton;
    TBitBtn* ModalButton;
    TCheckBox* ActiveCheck;
    TRadioButton* SmallRadio;
    TRadioButton* LargeRadio;
    TSpeedButton* LeftSpeed;
    TSpeedButton* RightSpeed;
    TComboBox* CityCombo;
    TBevel* Bevel;
    TGauge* Gauge;
    TTimer* Timer;
    // Before Show, main calls SetActivePageIndex on it with the --page value, where 0 to 3 select
    // the lists, grid, list view and data grid sheets.
    TPageControl* Pages;
    TTabSheet* ListsSheet;
    TListBox* FruitList;
    TCheckListBox* TaskList;
    TRadioGroup* SizeGroup;
    TComboBox* ColourCombo;
    TTabSheet* GridSheet;
    TStringGrid* Grid;
    TTabSheet* ViewSheet;
    TListView* ListView;
    TTabSheet* DataSheet;
    TwwClientDataSet* Records;
    TwwDataSource* RecordSource;
    TwwDBComboBox* KindCombo;
    TwwDBGrid* DataGrid;

    // What the gallery's handlers saw, for the self-check.
    int NameChanges = 0;
    // These start at zero for each form, like NameChanges.
    int PreviewedF5 = 0;
    int EditKeysF5 = 0;

    void Status(const std::string& text);

  private:
    // These split the building of the form by region: menus, tool bar, left panel and the page
    // control with its sheets.
    void BuildMenus();
    void BuildToolBar();
    void BuildLeft();
    void BuildPages();
};

}  // namespace kz
