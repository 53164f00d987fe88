// Applies the language texts to a window or frame: the widget side of TtvFormLanguage.Execute.
//
// Keys use the original property names: "Caption" (a window's title, a button's or label's
// text, a group box's or menu's title, a tab page's tab text, an action's text), "Hint" (tool
// tip) and "Text" (the text of an edit). The walk over the owner:
//  0. the owner itself;
//  1. when it is a widget: each direct child that is a label;
//  2. each component it owns, in order: a widget (except labels and other drawn-only controls)
//     is translated, and a frame with its own language component together with the widgets it
//     owns; an action of an action list is translated; a menu has its items translated
//     recursively, skipping an item bound to an action (it shows the action's texts) but still
//     descending into its sub-items.
// A component belongs to the nearest window or frame above it that carries a language
// component. Separate windows below the owner translate themselves.
#pragma once

class QObject;
class TtvFormLanguage;

// The translator TtvFormLanguage.Execute calls; installed by InstallFormTranslator
void KLR_TranslateForm(TtvFormLanguage& language);
// Installs KLR_TranslateForm as the form translator (once; every base window and frame does it)
void InstallFormTranslator();
// Translates the original text properties of one component, in sorted order of their names;
// an empty text never overwrites
void KLR_TranslateComponent(const TtvFormLanguage& language, QObject* component);
