// Compiled with ovelin-core's include folders by the test
// Layers.theCoreBuildRefusesWidgetHeaders, which expects it to fail.
#include <QtWidgets/QWidget>

int widgetProbe()
{
    return sizeof(QWidget);
}
