#pragma once
// How a sale line was sold, recorded on the line (S_SaleDetail.FSaleMode) by the payment that
// posted it: the sale mode of its screen, numbered as the product-model setting SaoMaYes numbers
// the modes. Only a line of the barcode retail bill took stock, so only its return puts stock
// back, whatever the setting is by then.
namespace sales {

enum class SaleMode { FreeEntry = 0, CodedGoods = 1, RetailBill = 2, Catalogue = 3 };

} // namespace sales
