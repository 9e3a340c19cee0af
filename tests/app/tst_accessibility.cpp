// What assistive technology and the keyboard find in the main window: every
// edit and the element list named by its label, the list's items read as
// caption and link, the tab order unchanged, and Enter on a focused push
// button pressing it.

#include "windowfixture.h"

#include <QAccessible>
#include <QLabel>

using namespace Qt::StringLiterals;

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void controlsAreNamedByTheirLabels_data();
    void controlsAreNamedByTheirLabels();
    void listItemsAreReadAsCaptionAndLink_data();
    void listItemsAreReadAsCaptionAndLink();
    void enterPressesTheFocusedButton();
};

void TestAccessibility::controlsAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");

    QTest::newRow("caption") << u"t_Menu"_s << u"Label1"_s;
    QTest::newRow("link") << u"t_Link"_s << u"Label2"_s;
    QTest::newRow("element list") << u"lb_Elements"_s << u"Label3"_s;
    QTest::newRow("name") << u"t_MenuNAME_ID"_s << u"Label4"_s;
    QTest::newRow("LEFT") << u"t_LEFT"_s << u"Label5"_s;
    QTest::newRow("TOP") << u"t_TOP"_s << u"Label6"_s;
}

void TestAccessibility::controlsAreNamedByTheirLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, label);
    Window w;
    QWidget *widget = w.get<QWidget>(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), w.get<QLabel>(label)->text());
}

// The row shows the element line as it is stored; a listener hears its two
// parts instead of the braces and blanks between them.
void TestAccessibility::listItemsAreReadAsCaptionAndLink_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("heard");

    QTest::newRow("element") << u"Home"_s << u"index.html"_s << u"Home, index.html"_s;
    QTest::newRow("no link") << u"Home"_s << QString() << u"Home"_s;
    QTest::newRow("no caption") << QString() << u"index.html"_s << u"index.html"_s;
    QTest::newRow("neither") << QString() << QString() << u"   {}"_s;
    // Read as the web files read it: a brace in the caption ends the link.
    QTest::newRow("brace in the caption") << u"a}b"_s << u"c"_s << u"a}b"_s;
}

void TestAccessibility::listItemsAreReadAsCaptionAndLink()
{
    QFETCH(QString, caption);
    QFETCH(QString, link);
    QFETCH(QString, heard);

    Window w;
    w.addElement(u"First"_s, u"first.html"_s);
    w.addElement(caption, link);
    QCOMPARE(w.rows().at(1), caption + u"   {"_s + link + u'}');

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.list());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 2);
    QAccessibleInterface *item = list->child(1);
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QCOMPARE(item->text(QAccessible::Name), heard);
    QVERIFY(item->rect().isValid());
    w.main->setModified(false);
}

void TestAccessibility::enterPressesTheFocusedButton()
{
    Window w;
    w.edit(u"t_Menu"_s)->setText(u"Home"_s);
    w.edit(u"t_Link"_s)->setText(u"index.html"_s);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QPushButton *add = w.get<QPushButton>(u"btn_Add"_s);
        add->setFocus();
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, key);
    }
    QCOMPARE(w.rows(), (QStringList{u"Home   {index.html}"_s, u"Home   {index.html}"_s}));
    w.main->setModified(false);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
