#pragma once
// What the manager's tests share: readable GUIDs and a script for the
// category dialog's modal run.

#include "controls/KLOListView.h"
#include "management/KLOResCategoryProperty.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>

// A category entry's three counts: all, strange, memorised.
inline QStringList Counts(const TKLOListItem* Item)
{
    return {Item->SubItemText(1), Item->SubItemText(2), Item->SubItemText(3)};
}

inline QString TestGuid(int N)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(N, 12, 10, QLatin1Char('0'));
}

// A dialog run that types Name into the category dialog and saves; Seen, when
// given, looks at the dialog first.
inline std::function<int(QDialog&)> SaveCategoryName(
    const QString& Name, std::function<void(TKLOResCategoryPropertyForm&)> Seen = {})
{
    return [Name, Seen](QDialog& D) {
        auto* Dialog = dynamic_cast<TKLOResCategoryPropertyForm*>(&D);
        if (!Dialog) {
            ADD_FAILURE() << "not the category dialog";
            return int(QDialog::Rejected);
        }
        if (Seen)
            Seen(*Dialog);
        Dialog->edtCategoryName->setText(Name);
        Dialog->btnSave->click();
        return Dialog->result();
    };
}
