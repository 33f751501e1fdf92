// Dialog data exchange: the DDX_ and DDV_ calls a DoDataExchange makes, run by UpdateData.
//
// UpdateData(FALSE) moves member values into the controls, UpdateData(TRUE) reads them back
// and validates. A value that does not parse or validate fails as in the class library: a
// message box names the rule, the focus goes to the field (an edit's text selected), and
// UpdateData answers FALSE. With no exceptions here, a failure marks the exchange and every
// later DDX/DDV call of that exchange does nothing, so members after the failing field keep
// their values.
#pragma once
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"

// Edit (or any window) text.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
// DWORD is UINT here, so the UINT form serves DWORD members too.
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
// Combo boxes: the selected index (-1 none), and the selected or typed text.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
// A radio group starting at id (which carries WS_GROUP): the checked button's index, -1 none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Subclasses the control with the object on the first exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// Validation of the value the previous DDX call read (only while saving; DDV_MaxChars also
// limits the field's length while loading).
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minValue, DWORD maxValue);
