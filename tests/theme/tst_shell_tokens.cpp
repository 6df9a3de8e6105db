/*
 * Checks the shell's colours, sidebar measures, button looks and text styles against fixed
 * expected values. Most checks call a resolver with literal input and compare its result with a
 * number, or with a mix of token colours worked out in the test. The table-driven tests take one
 * row at a time from the matching _data slot, where column names and types must agree with what
 * QFETCH asks for. No state is carried from one test to the next, so they can run in any order.
 */
#include "theme/liquid_button_style.h"
#include "theme/orvane_shell_theme.h"
#include "theme/orvane_shell_tokens.h"
#include "theme/orvane_sidebar_geometry.h"

#include <QtTest>

class TestShellTokens : public QObject {
    Q_OBJECT

private slots:
    // Each value is 0xAARRGGBB with alpha in the top byte, so 0xB0EEF1F7 also pins an alpha of
    // 0xB0, which a comparison of red, green and blue alone would miss.
    void tokenSets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("token");
        QTest::addColumn<quint32>("argb");
        QTest::newRow("light canvasTop") << false << "canvasTop" << 0xFFF1F0F6u;
        QTest::newRow("light glassFill keeps alpha") << false << "glassFill" << 0xB0EEF1F7u;
        QTest::newRow("light subtle, the last token") << false << "subtle" << 0xFF667085u;
        QTest::newRow("dark hairline") << true << "hairline" << 0x1CF4F7FFu;
        QTest::newRow("dark ink") << true << "ink" << 0xFFF3F6FCu;
        QTest::newRow("dark toolbarBorder") << true << "toolbarBorder" << 0x1AFFFFFFu;
    }
    void tokenSets()
    {
        QFETCH(bool, dark);
        QFETCH(QString, token);
        QFETCH(quint32, argb);
        const OrvaneShellTokens& set = dark ? OrvaneShellTokens::dark() : OrvaneShellTokens::light();
        // Through the meta-object, as the views read them.
        const QMetaObject& mo = OrvaneShellTokens::staticMetaObject;
        // The exact count makes this test fail when a property is added or removed, a reminder to
        // extend the rows above and update the number.
        QCOMPARE(mo.propertyCount(), 22);
        // An unknown name gives index -1 and with it an invalid property, which the next check
        // reports before anything is read through it.
        const QMetaProperty property = mo.property(mo.indexOfProperty(token.toLatin1()));
        QVERIFY(property.isValid());
        QCOMPARE(property.readOnGadget(&set).value<QColor>().rgba(), argb);
    }

    void themesCarryTheirTokensAndMissingOnesFallBackToLight()
    {
        QCOMPARE(OrvaneShellTokens::of(&OrvaneShellTheme::dark()), OrvaneShellTokens::dark());
        QCOMPARE(OrvaneShellTokens::of(&OrvaneShellTheme::light()), OrvaneShellTokens::light());
        OrvaneShellTheme bare = OrvaneShellTheme::dark();
        // Only the local copy loses its tokens. It starts from the dark theme so that getting the
        // light set back can only come from the fallback, not from the theme's own colours.
        bare.tokens.reset();
        QCOMPARE(OrvaneShellTokens::of(&bare), OrvaneShellTokens::light());
        QCOMPARE(OrvaneShellTokens::of(nullptr), OrvaneShellTokens::light());
    }

    void lerpMovesEveryColourAndIgnoresAMissingSet()
    {
        const OrvaneShellTokens& light = OrvaneShellTokens::light();
        const OrvaneShellTokens& dark = OrvaneShellTokens::dark();
        QCOMPARE(light.lerp(nullptr, 0.5), light);
        QCOMPARE(light.lerp(&dark, 0.0), light);
        QCOMPARE(light.lerp(&dark, 1.0), dark);
        // Halves round up in each channel. For canvasTop, red 0xF1 and 0x0A give 125.5 and so
        // 0x7E, green 126.5 gives 0x7F, and blue 133.5 gives 0x86.
        const OrvaneShellTokens half = light.lerp(&dark, 0.5);
        // 0xFFF1F0F6 and 0xFF0A0D15 meet half way; alpha 0x55 and 0x1C too.
        QCOMPARE(half.canvasTop.rgba(), QColor(0x7e, 0x7f, 0x86, 0xFF).rgba());
        // The alphas 85 and 28 meet at 56.5. Adding 1 before the integer division yields 57, the
        // same rounding up as in the colour channels.
        QCOMPARE(half.hairline.alpha(), (0x55 + 0x1C + 1) / 2);
        QCOMPARE(half.subtle.rgba(), lerpColor(light.subtle, dark.subtle, 0.5).rgba());
    }

    // The rows expect one of two foregrounds: the dark 0xFF141926 on light backgrounds and the
    // light 0xFFF4F6FB on dark or strongly coloured ones.
    void readableForeground_data()
    {
        QTest::addColumn<quint32>("background");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("dark pill") << 0xCC202737u << 0xFFF4F6FBu;
        QTest::newRow("light pill") << 0xF5E6EAF3u << 0xFF141926u;
        QTest::newRow("transparent white counts opaque") << 0x00FFFFFFu << 0xFF141926u;
        QTest::newRow("danger red") << 0xFFDC2626u << 0xFFF4F6FBu;
    }
    void readableForeground()
    {
        QFETCH(quint32, background);
        QFETCH(quint32, expected);
        QCOMPARE(resolveReadableForegroundColor(QColor::fromRgba(background)).rgba(), expected);
    }

    // The three sizes grow with the width between a lower and an upper limit: 100 gives a mark of
    // 28, 1000 gives 32, and 250 lands midway at 30. The two gaps stay at 8 in these rows, and the
    // rail values are 0 without a rail.
    void sidebarGeometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("rail");
        QTest::addColumn<QList<double>>("expected"); // mark, title, header, lead, gap, inset, rail
        QTest::newRow("wide sidebar with rail") << 220.0 << true << QList<double> { 28, 18, 30, 8, 8, 21, 84 };
        QTest::newRow("drawer 280") << 280.0 << false << QList<double> { 32, 21, 34, 8, 8, 0, 0 };
        QTest::newRow("narrow clamps low") << 100.0 << false << QList<double> { 28, 18, 30, 8, 8, 0, 0 };
        QTest::newRow("mid width between the clamps") << 250.0 << false << QList<double> { 30, 19.5, 32, 8, 8, 0, 0 };
        QTest::newRow("very wide clamps high") << 1000.0 << false << QList<double> { 32, 21, 34, 8, 8, 0, 0 };
    }
    void sidebarGeometry()
    {
        QFETCH(double, width);
        QFETCH(bool, rail);
        QFETCH(QList<double>, expected);
        const OrvaneSidebarGeometry g = OrvaneSidebarGeometry::forWidth(width, rail);
        // The order must follow the comment on the expected column, because the lists are compared
        // position by position.
        const QList<double> got { g.markSize, g.titleSize, g.headerHeight, g.leadingGap, g.markToTitleGap, g.railInset,
            g.railWidth };
        QCOMPARE(got, expected);
    }

    void derivedInsets()
    {
        QCOMPARE(OrvaneSidebarGeometry::contentRailInset(), 21.0);
        QCOMPARE(OrvaneSidebarGeometry::headerTextInset(), 65.0);
        QCOMPARE(OrvaneSidebarGeometry::pageHeaderInset(), 49.0);
    }

    void filledButtonStates()
    {
        const OrvaneShellTokens& t = OrvaneShellTokens::light();
        // The one dark flag picks both the token set and the mode argument, so a call cannot mix
        // light tokens with dark mode.
        auto look = [&](OrvaneButtonState s, bool dark = false) {
            return resolveLiquidButtonLook(OrvaneLiquidButtonVariant::filled, s, dark ? OrvaneShellTokens::dark() : t, dark);
        };
        QCOMPARE(look({}).background, t.accent);
        QCOMPARE(look({}).border, lerpColor(t.accent, Qt::white, 0.12));
        QCOMPARE(look({}).shadowBlur, 8.0);

        // With both flags set, disabled wins: the alpha is 255 * 0.48 = 122.4, rounded to 122, and
        // not the 219 that pressed alone gives below.
        const OrvaneButtonLook disabled = look({ .pressed = true, .disabled = true });
        QCOMPARE(disabled.background.alpha(), qRound(255 * 0.48));
        QCOMPARE(disabled.shadowBlur, 0.0);

        const OrvaneButtonLook pressed = look({ .pressed = true });
        QCOMPARE(pressed.background.alpha(), qRound(255 * 0.86));
        QCOMPARE(pressed.shadowOffset, 1.0);
        // Pressing lowers the share of white in the border from the resting 0.12 to 0.10.
        QCOMPARE(pressed.border, lerpColor(t.accent, Qt::white, 0.10));

        QCOMPARE(look({ .hovered = true }).background, lerpColor(t.accent, Qt::white, 0.06));
        const QColor darkAccent = OrvaneShellTokens::dark().accent;
        QCOMPARE(look({ .focused = true }, true).background, lerpColor(darkAccent, Qt::white, 0.10));
    }

    void quietVariants()
    {
        const OrvaneShellTokens& light = OrvaneShellTokens::light();
        const OrvaneShellTokens& dark = OrvaneShellTokens::dark();
        const auto text = resolveLiquidButtonLook(OrvaneLiquidButtonVariant::text, { .pressed = true }, dark, true);
        QCOMPARE(text.borderWidth, 0.0);
        // The text variant shows a press through its overlay, since it has no border to change. At
        // rest that overlay is fully transparent.
        QCOMPARE(text.overlay, withOpacity(Qt::white, 0.12));
        QCOMPARE(resolveLiquidButtonLook(OrvaneLiquidButtonVariant::text, {}, light, false).overlay.alpha(), 0);

        QCOMPARE(resolveLiquidButtonLook(OrvaneLiquidButtonVariant::outlined, {}, light, false).border, light.toolbarBorder);
        QCOMPARE(resolveLiquidButtonLook(OrvaneLiquidButtonVariant::outlined, { .hovered = true }, dark, true).border,
            withOpacity(Qt::white, 0.18));
        QCOMPARE(resolveLiquidButtonLook(OrvaneLiquidButtonVariant::icon, { .pressed = true }, light, false).background,
            QColor::fromRgba(0xFFF1F4F8));
        QCOMPARE(liquidButtonVariantFromName(QStringLiteral("icon")), OrvaneLiquidButtonVariant::icon);
        // An unknown variant name falls back to filled instead of reporting an error.
        QCOMPARE(liquidButtonVariantFromName(QStringLiteral("nonsense")), OrvaneLiquidButtonVariant::filled);
    }

    void textStyles()
    {
        const OrvaneShellTheme& theme = OrvaneShellTheme::light();
        // Styles are looked up by name at run time, so a misspelt name would not stop the build.
        // The unknown name further down shows what such a view would get.
        const OrvaneTextStyle body = theme.textStyle(QStringLiteral("bodyLarge"));
        QCOMPARE(body.pixelSize, 15);
        QCOMPARE(body.lineHeight, 1.42);
        const OrvaneTextStyle heading = theme.textStyle(QStringLiteral("displaySmall"));
        QCOMPARE(heading.pixelSize, 40);
        QCOMPARE(heading.weight, 600);
        QCOMPARE(heading.font().letterSpacing(), -1.0);
        // An unknown name reads as the medium body style rather than failing a view.
        QCOMPARE(theme.textStyle(QStringLiteral("nope")).pixelSize, 14);
        QCOMPARE(OrvaneShellTheme::dark().scheme.errorContainer.rgba(), 0xFF45242Au);
        QCOMPARE(OrvaneShellTheme::light().components.dialogFill.rgba(), 0xDCEAEFF6u);
    }
};

// Colours and fonts are used here only as values, so a core application without a GUI is enough.
// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestShellTokens)
#include "tst_shell_tokens.moc"
