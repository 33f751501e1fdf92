// The program's one resource set, filled from each area's compiled resource text. An area
// adds its fill function (wd_resources in this folder's CMakeLists.txt) to the list below.
#include "utility/res/UtilityResources.h"

void UtilityMainResources(sim::UiResourceSet* out);
void UtilityControlsResources(sim::UiResourceSet* out);
void UtilitySettingsResources(sim::UiResourceSet* out);
void UtilityWizardResources(sim::UiResourceSet* out);
void UtilitySurveyResources(sim::UiResourceSet* out);

void FillUtilityResources(sim::UiResourceSet* out) {
  UtilityMainResources(out);
  UtilityControlsResources(out);
  UtilitySettingsResources(out);
  UtilityWizardResources(out);
  UtilitySurveyResources(out);
}

void RegisterUtilityResources(HINSTANCE instance) {
  sim::UiResourceSet set;
  FillUtilityResources(&set);
  sim::UiRegisterResources(instance, set);
}
