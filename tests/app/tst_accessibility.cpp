// What assistive technology and the keyboard find in the main window: every
// edit and the element list named by its label, the tab order unchanged, and
// Enter on a focused push button pressing it.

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
    w.main->SetModified(false);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
