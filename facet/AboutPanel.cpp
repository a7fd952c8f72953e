/*
 * Builds and lays out an opaque panel that shows a product's name, version and maker, with one
 * button that opens its web page and one that hides the panel. The address is formed from a bare
 * host name, which must first pass a check of its length, labels and characters. A host that fails
 * gives an empty URL, and that leaves the link button disabled. Closing only hides the panel, so
 * the same object can be shown again.
 */
#include "EditorBase.h"

#include "Palette.h"

namespace facet
{

namespace
{
// Letters, digits, hyphens and dots, no empty label: nothing that could add a scheme, a path or a query.
bool isPlainHostName (const juce::String& host)
{
    // 253 characters is the longest host name DNS allows in text form.
    if (host.isEmpty() || host.length() > 253 || host.startsWithChar ('.') || host.endsWithChar ('.') ||
        host.contains (".."))
        return false;

    for (auto label : juce::StringArray::fromTokens (host, ".", {}))
        if (label.isEmpty() || label.startsWithChar ('-') || label.endsWithChar ('-') ||
            !label.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"))
            return false;

    return true;
}

void setUpLabel (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

juce::URL EditorBase::AboutPanel::homePage (const juce::String& host)
{
    return isPlainHostName (host) ? juce::URL ("https://" + host + "/") : juce::URL();
}

EditorBase::AboutPanel::AboutPanel (const ProductInfo& info)
    : linkButton (info.webHost)
    , closeButton ("Close")
{
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);

    setUpLabel (titleLabel, info.name, boldFont (26.0f), cream);
    setUpLabel (versionLabel, "Version " + info.version, plainFont (13.0f), ash);
    setUpLabel (creditLabel, "Free, from " + info.maker + ".", plainFont (14.0f), ash);

    for (auto* label : {&titleLabel, &versionLabel, &creditLabel})
        addAndMakeVisible (*label);

    closeButton.onClick = [this] { setVisible (false); };

    const auto url = homePage (info.webHost);
    // The URL is captured by value, so a click does not depend on info, which is only a reference
    // for the length of the constructor.
    linkButton.onClick = [url]
    {
        if (!url.isEmpty())
            url.launchInDefaultBrowser();
    };
    linkButton.setTitle ("Open " + info.webHost);
    linkButton.setEnabled (!url.isEmpty());

    addAndMakeVisible (linkButton);
    addAndMakeVisible (closeButton);
}

EditorBase::AboutPanel::~AboutPanel()
{
    // JUCE expects no component to be using a LookAndFeel when it is deleted, so the pointer set
    // in the constructor is cleared first.
    setLookAndFeel (nullptr);
}

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (ink);
    g.setColour (rust);
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), 3));
}

void EditorBase::AboutPanel::resized()
{
    // The column is at most 300 wide and otherwise leaves 12 on each side. The stack is 166 high,
    // the close button's 138 + 28. A panel of 400 by 300 gives column 300, x 50 and top 67.
    const auto column = juce::jmin (getWidth() - 24, 300);
    const auto x = (getWidth() - column) / 2;
    const auto top = (getHeight() - 166) / 2;

    titleLabel.setBounds (x, top, column, 38);
    versionLabel.setBounds (x, top + 38, column, 28);
    creditLabel.setBounds (x, top + 66, column, 28);
    linkButton.setBounds (x, top + 106, column, 28);
    closeButton.setBounds (x, top + 138, column, 28);
}

} // namespace facet
