#pragma once

#include <QMessageBox>
#include <QString>

#include <deque>
#include <vector>

class QWidget;

// What a modal message dialog asks of the user.
struct TMessageDialogRequest {
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title;
    QString Text;
    QString Details; // the "Show Details" area; none when empty
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::Ok;
    // The answer when the user presses Escape or closes the dialog.
    QMessageBox::StandardButton EscapeButton = QMessageBox::NoButton;
};

// Shows the program's modal message dialogs. Tests answer them in advance, so
// that no test can hang on a dialog, and read back what was asked.
class TMessageDialog {
public:
    static QMessageBox::StandardButton Show(QWidget* Parent, const TMessageDialogRequest& Request);

    static void AnswerNext(QMessageBox::StandardButton Answer);
    static const std::vector<TMessageDialogRequest>& Answered();
    static void ForgetAnswered();

private:
    static std::deque<QMessageBox::StandardButton>& PendingAnswers();
    static std::vector<TMessageDialogRequest>& AnsweredRequests();
};
